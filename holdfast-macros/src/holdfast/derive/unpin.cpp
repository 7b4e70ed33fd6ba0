#include "holdfast/derive/unpin.hpp"

#include "holdfast/derive/context.hpp"
#include "syntax/generics_helpers.hpp"
#include "syntax/internal_error.hpp"
#include "syntax/parse/generics.hpp"
#include "syntax/quote.hpp"

namespace holdfast::derive {

namespace {

using syntax::Span;
using syntax::Syntax;
using syntax::TokenSpan;
using syntax::TokenStream;
using syntax::TokenTree;

// The impl generics of the projection generics; the where clause comes from where_with or
// WhereTokens, which extend the item's own.
syntax::SplitGenerics projected_split(const Context& cx) {
  return syntax::split_for_impl(cx.projected.generics, cx.source.where_clause);
}

// The type is `Unpin` exactly when its pinned fields are.
//
// Soundness: projection hands out `Pin<&mut F>` for every pinned field `F`, so the type
// may be `Unpin` (and thus moved out of its `Pin`) only where every pinned field type is
// `Unpin`. The impl's where clause holds one bound `PinnedField<'pin, F>: Unpin` per pinned
// field and nothing about the unpinned fields; `PinnedField` is `Unpin` exactly when `F` is
// (an explicit impl in the runtime crate), so the bounds hold exactly when every pinned
// field is `Unpin`. `PinnedField` is a type of the runtime crate, so coherence cannot prove a
// user `impl Unpin for S<Concrete>` disjoint from this impl by reasoning about local
// types, and any such impl is a conflicting implementation (E0119); and its `'pin` makes
// every bound name an impl parameter, so a bound that never holds (a pinned
// `PhantomPinned`) is not rejected where the impl is written. Each bound costs the trait
// solver two steps per nested holdfast type (this impl, then `PinnedField`'s), which keeps
// deep combinator chains inside the recursion limit. The `UnsafeUnpin` impl with the same
// condition makes a user `unsafe impl UnsafeUnpin` conflict as well; it is unsafe only
// because the trait is, and it promises nothing beyond the `Unpin` impl beside it.
TokenStream conditional_unpin(const Context& cx) {
  static const syntax::Template kFieldUnpin(
      "_holdfast::__private::PinnedField<#lifetime, #field_ty>: _holdfast::__private::Unpin");
  syntax::WhereTokens where(cx.source.where_clause);
  for (const Syntax* field_ty : cx.pinned_field_types) {
    where.append(kFieldUnpin({{"lifetime", cx.projected.lifetime}, {"field_ty", *field_ty}}),
                 Span::call_site());
  }
  const syntax::SplitGenerics impl = projected_split(cx);
  const syntax::SplitGenerics& orig = cx.source.split;
  static const syntax::Template kUnpinImpls(R"(
      impl #impl_generics _holdfast::__private::Unpin
          for #orig_ident #orig_ty_generics #where_clause {}
      #[doc(hidden)]
      unsafe impl #impl_generics _holdfast::UnsafeUnpin
          for #orig_ident #orig_ty_generics #where_clause {}
  )");
  return kUnpinImpls({{"impl_generics", impl.impl_generics},
                      {"orig_ident", cx.source.ident},
                      {"orig_ty_generics", orig.type_generics},
                      {"where_clause", where.tokens()}});
}

// The item's where clause extended by `predicate`.
TokenStream where_with(const Context& cx, TokenSpan predicate) {
  syntax::WhereTokens where(cx.source.where_clause);
  where.append(predicate, Span::call_site());
  return where.tokens();
}

// The type is `Unpin` exactly where the user's `unsafe impl UnsafeUnpin` applies.
//
// Soundness: that impl is the user's promise that moving the pinned fields is fine where
// it holds (the trait is unsafe to implement); without one the bound never holds. A user
// `impl Unpin` conflicts with this impl. Every token the template writes carries the span
// of the `UnsafeUnpin` argument, so problems with the impl are reported there.
TokenStream unsafe_unpin(const Context& cx, Span argument) {
  static const syntax::Template kPredicate(
      "_holdfast::__private::PinnedField<#lifetime, Self>: _holdfast::UnsafeUnpin");
  const syntax::SplitGenerics impl = projected_split(cx);
  const TokenStream where =
      where_with(cx, kPredicate.at(argument, {{"lifetime", cx.projected.lifetime}}));
  const syntax::SplitGenerics& orig = cx.source.split;
  static const syntax::Template kUnsafeUnpinImpl(R"(
      impl #impl_generics _holdfast::__private::Unpin
          for #orig_ident #orig_ty_generics #where_clause {}
  )");
  return kUnsafeUnpinImpl.at(argument, {{"impl_generics", impl.impl_generics},
                                        {"orig_ident", cx.source.ident},
                                        {"orig_ty_generics", orig.type_generics},
                                        {"where_clause", where}});
}

// The type is never `Unpin`.
//
// Soundness: `PhantomPinned` is not `Unpin`, so the bound never holds and neither impl ever
// applies; they exist so that a user `impl Unpin` or `unsafe impl UnsafeUnpin` for the
// type is a conflicting implementation. (`PinnedField<'pin, ..>` names an impl parameter, so
// the false bound is not rejected where the impl is written.) The `unsafe` impl promises
// nothing, since it never applies. The keyword carries the call-site span, as every
// generated `unsafe` does: the user's `#![forbid(unsafe_code)]` then does not reject it.
TokenStream not_unpin(const Context& cx, Span argument) {
  static const syntax::Template kPredicate(
      "_holdfast::__private::PinnedField<#lifetime, _holdfast::__private::PhantomPinned>: "
      "_holdfast::__private::Unpin");
  const syntax::SplitGenerics impl = projected_split(cx);
  const TokenStream where = where_with(cx, kPredicate({{"lifetime", cx.projected.lifetime}}));
  const syntax::SplitGenerics& orig = cx.source.split;
  const TokenTree unsafe_keyword = TokenTree::ident("unsafe", Span::call_site());
  static const syntax::Template kNotUnpinImpls(R"(
      #[doc(hidden)]
      impl #impl_generics _holdfast::__private::Unpin
          for #orig_ident #orig_ty_generics #where_clause {}
      #[doc(hidden)]
      #unsafe_keyword impl #impl_generics _holdfast::UnsafeUnpin
          for #orig_ident #orig_ty_generics #where_clause {}
  )");
  return kNotUnpinImpls.at(argument, {{"impl_generics", impl.impl_generics},
                                      {"orig_ident", cx.source.ident},
                                      {"orig_ty_generics", orig.type_generics},
                                      {"where_clause", where},
                                      {"unsafe_keyword", unsafe_keyword}});
}

}  // namespace

TokenStream make_unpin_impl(const Context& cx) {
  switch (cx.unpin_mode.kind) {
    case UnpinMode::Kind::Conditional: return conditional_unpin(cx);
    case UnpinMode::Kind::UnsafeUnpin: return unsafe_unpin(cx, cx.unpin_mode.span);
    case UnpinMode::Kind::NotUnpin: return not_unpin(cx, cx.unpin_mode.span);
  }
  internal_error(kUnreachable);
}

}  // namespace holdfast::derive
