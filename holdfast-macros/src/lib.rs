//! Procedural macros of the `holdfast` crate. Depend on `holdfast`, not on this crate.
//!
//! Placeholder entry points: each returns its input unchanged (the derive returns nothing)
//! until the bridge to the C++ core replaces this file.
extern crate proc_macro;

use proc_macro::TokenStream;

/// Pin projection for a struct or enum; re-emits the item unchanged for now.
#[proc_macro_attribute]
pub fn holdfast(_args: TokenStream, item: TokenStream) -> TokenStream {
    item
}

/// Marks the `PinnedDrop` impl of a `#[holdfast]` type; re-emits the impl unchanged for now.
#[proc_macro_attribute]
pub fn pinned_drop(_args: TokenStream, item: TokenStream) -> TokenStream {
    item
}

/// Carrier of the `#[pin]` helper attribute in code that `#[holdfast]` emits; emits nothing.
#[proc_macro_derive(__HoldfastInternalDerive, attributes(pin))]
pub fn holdfast_internal_derive(_item: TokenStream) -> TokenStream {
    TokenStream::new()
}
