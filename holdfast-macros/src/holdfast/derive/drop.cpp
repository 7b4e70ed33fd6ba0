#include "holdfast/derive/drop.hpp"

#include "holdfast/derive/context.hpp"
#include "syntax/generics_helpers.hpp"
#include "syntax/quote.hpp"

namespace holdfast::derive {

namespace {

using syntax::Span;
using syntax::TokenStream;

// `Drop` for a `PinnedDrop` type: pins the value and runs the user's pinned destructor.
//
// Soundness of the `unsafe` block: `Pin::new_unchecked(self)` needs the value never to
// move again before it is dropped. `drop` runs exactly once, as the value's destructor, and
// afterwards the compiler only drops the fields in place, so nothing moves it: the pin is
// kept until the memory is gone. `PinnedDrop::drop` is `unsafe` so that only this impl calls
// it, once, on the value being dropped, which is what that trait requires. A user
// `impl Drop` for the type conflicts with this impl. Template tokens carry the span of the
// `PinnedDrop` argument, so a missing `#[pinned_drop]` impl is reported there; `unsafe`
// carries the call-site span, so the user's `#![forbid(unsafe_code)]` does not reject it.
TokenStream drop_calling_pinned_drop(const Context& cx, Span argument) {
  const syntax::SplitGenerics& split = cx.source.split;
  const syntax::TokenTree unsafe_keyword = syntax::TokenTree::ident("unsafe", Span::call_site());
  static const syntax::Template kDropCallingPinnedDrop(R"(
      impl #impl_generics _holdfast::__private::Drop for #orig_ident #ty_generics #where_clause {
          #[allow(clippy::missing_inline_in_public_items)]
          fn drop(&mut self) {
              #[allow(unused_imports)]
              use #runtime::__private::shield as #pinned_self;
              #unsafe_keyword {
                  let #pinned_self = _holdfast::__private::Pin::new_unchecked(self);
                  _holdfast::__private::PinnedDrop::drop(#pinned_self);
              }
          }
      }
  )");
  // At the argument too, as every token the template spells.
  const syntax::TokenTree pinned_self =
      syntax::TokenTree::ident(cx.names.pinned_self.text(), argument);
  // The shield is `binding_shields`'s, at the argument too.
  return kDropCallingPinnedDrop.at(argument, {{"pinned_self", pinned_self},
                                              {"runtime", cx.runtime},
                                              {"impl_generics", split.impl_generics},
                                              {"orig_ident", cx.source.ident},
                                              {"ty_generics", split.type_generics},
                                              {"where_clause", split.where_clause},
                                              {"unsafe_keyword", unsafe_keyword}});
}

// Without `PinnedDrop`: a user `impl Drop` would get `&mut Self` and could move pinned
// fields, so it is made a compile error. Once the type implements `Drop`, the blanket impl
// and the impl for the type both implement the local trait for it: conflicting
// implementations (E0119). The blanket impl is over `T: ?Sized`, so that a type with an
// unsized pinned last field is caught too. The `PinnedDrop` placeholder makes a user
// `#[pinned_drop]` impl for the type conflict; its `drop` is never called and does nothing,
// so being `unsafe` (the trait's signature) asks nothing of any caller.
TokenStream drop_guard(const Context& cx) {
  const syntax::SplitGenerics& split = cx.source.split;
  static const syntax::Template kDropGuard(R"(
      trait #trait_ident {}
      #[allow(clippy::drop_bounds, drop_bounds)]
      impl<T: ?_holdfast::__private::Sized + _holdfast::__private::Drop> #trait_ident for T {}
      impl #impl_generics #trait_ident for #orig_ident #ty_generics #where_clause {}
      #[doc(hidden)]
      impl #impl_generics _holdfast::__private::PinnedDrop
          for #orig_ident #ty_generics #where_clause {
          unsafe fn drop(self: _holdfast::__private::Pin<&mut Self>) {}
      }
  )");
  return kDropGuard({{"trait_ident", cx.names.drop_trait},
                     {"impl_generics", split.impl_generics},
                     {"orig_ident", cx.source.ident},
                     {"ty_generics", split.type_generics},
                     {"where_clause", split.where_clause}});
}

// The rewritten `#[pinned_drop]` impl checks for this marker, so that one for a type that
// was not declared `PinnedDrop`, whose drop code would never run, is a compile error.
TokenStream pinned_drop_marker(const Context& cx) {
  const syntax::SplitGenerics& split = cx.source.split;
  static const syntax::Template kMarker(R"(
      impl #impl_generics _holdfast::__private::TypeMustBeDeclaredWithHoldfastPinnedDrop
          for #orig_ident #ty_generics #where_clause {}
  )");
  return kMarker({{"impl_generics", split.impl_generics},
                  {"orig_ident", cx.source.ident},
                  {"ty_generics", split.type_generics},
                  {"where_clause", split.where_clause}});
}

}  // namespace

TokenStream make_drop_impl(const Context& cx) {
  if (!cx.pinned_drop_span) return drop_guard(cx);
  TokenStream out = drop_calling_pinned_drop(cx, *cx.pinned_drop_span);
  TokenStream marker = pinned_drop_marker(cx);
  out.splice(out.end(), std::move(marker));
  return out;
}

}  // namespace holdfast::derive
