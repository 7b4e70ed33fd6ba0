//! Procedural macros of the `holdfast` crate. Depend on `holdfast`, not on this crate.
//!
//! The expansion is done by a C++ core linked into this crate; the Rust code here only
//! converts tokens for it (see `bridge`).
//!
//! `#[holdfast]` checks where it stands and hands the item to the internal derive, which
//! generates the projection; `#[pinned_drop]` turns an `impl PinnedDrop` block into the
//! destructor that the derive's `Drop` impl calls.
//!
//! The macros are documented, with examples, on their re-exports in `holdfast`.
extern crate proc_macro;

mod bridge;

use proc_macro::{Delimiter, Group, Ident, Punct, Spacing, Span, TokenStream, TokenTree};

// Documented on its re-export in `holdfast` (holdfast/src/lib.rs), where the examples run
// as doctests (a doctest of this crate could not use the macro: its expansion refers to
// `holdfast`). rustdoc shows the re-export's docs followed by any written here, so there
// are none here.
#[proc_macro_attribute]
pub fn holdfast(args: TokenStream, input: TokenStream) -> TokenStream {
    bridge::expand(bridge::MacroKind::Holdfast, [args, input])
}

// Documented on its re-export in `holdfast` (holdfast/src/lib.rs), where the examples run
// as doctests (a doctest of this crate could not use the macro: its expansion refers to
// `holdfast`). rustdoc shows the re-export's docs followed by any written here, so there
// are none here.
#[proc_macro_attribute]
pub fn pinned_drop(args: TokenStream, input: TokenStream) -> TokenStream {
    bridge::expand(bridge::MacroKind::PinnedDrop, [args, input])
}

#[doc = "Implementation detail of the `holdfast` crate. - **do not use directly**"]
#[doc(hidden)]
#[proc_macro_derive(__HoldfastInternalDerive, attributes(pin))]
pub fn __holdfast_internal_derive(input: TokenStream) -> TokenStream {
    bridge::expand(bridge::MacroKind::Derive, [input])
}

/// `#[__diagnostic(args)] item` is `#[diagnostic::args] item` for a compiler that reads the
/// `diagnostic` namespace (1.78 and later; build.rs sets the cfg) and `item` for an older
/// one, which rejects the namespace. The runtime crate writes its messages with it.
#[doc(hidden)]
#[proc_macro_attribute]
pub fn __diagnostic(args: TokenStream, item: TokenStream) -> TokenStream {
    if !cfg!(holdfast_diagnostic_namespace) {
        return item;
    }
    let mut path = TokenStream::new();
    path.extend([
        TokenTree::Ident(Ident::new("diagnostic", Span::call_site())),
        TokenTree::Punct(Punct::new(':', Spacing::Joint)),
        TokenTree::Punct(Punct::new(':', Spacing::Alone)),
    ]);
    path.extend(args);
    let mut out = TokenStream::new();
    out.extend([
        TokenTree::Punct(Punct::new('#', Spacing::Alone)),
        TokenTree::Group(Group::new(Delimiter::Bracket, path)),
    ]);
    out.extend(item);
    out
}
