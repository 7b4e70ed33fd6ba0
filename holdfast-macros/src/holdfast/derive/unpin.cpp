#include "holdfast/derive/unpin.hpp"

#include <string>
#include <vector>

#include "bridge/internal_error.hpp"
#include "holdfast/derive/context.hpp"
#include "syntax/generics_helpers.hpp"
#include "syntax/parse/generics.hpp"
#include "syntax/quote.hpp"

namespace holdfast::derive {

namespace {

using syntax::Span;
using syntax::Syntax;
using syntax::TokenStream;
using syntax::TokenTree;

// Appends a predicate that the templates below spell out; it always parses.
void append_predicate(Syntax& where, const TokenStream& predicate) {
  if (!syntax::append_where_predicate(where, predicate, Span::call_site()).ok()) {
    internal_error(kUnreachable);
  }
}

// `__holdfast_use_generics`'s type arguments: one `PhantomData<T>` per type parameter.
std::vector<TokenStream> phantom_data_of_type_params(const Syntax& generics) {
  std::vector<TokenStream> out;
  for (const Syntax* param : syntax::type_params(generics)) {
    static const syntax::Template kPhantom("_holdfast::__private::PhantomData<#name>");
    out.push_back(kPhantom({{"name", syntax::generic_param_name(*param)}}));
  }
  return out;
}

// `__field0`, `__field1`, ...
std::vector<TokenStream> numbered_idents(std::string_view prefix, std::size_t count) {
  std::vector<TokenStream> out;
  for (std::size_t i = 0; i < count; ++i) {
    out.push_back({syntax::make_ident(std::string(prefix) + std::to_string(i), Span::call_site())});
  }
  return out;
}

// The lifetime parameters without their bounds: `'a` of `'a: 'b`.
std::vector<const Syntax*> lifetimes_alone(const Syntax& generics) {
  std::vector<const Syntax*> out;
  for (const Syntax* param : syntax::lifetime_params(generics)) {
    out.push_back(&syntax::generic_param_name(*param));
  }
  return out;
}

// The type is `Unpin` exactly when its pinned fields are.
//
// Soundness: projection hands out `Pin<&mut F>` for every pinned field `F`, so the type
// may be `Unpin` (and thus moved out of its `Pin`) only where every pinned field type is
// `Unpin`. The condition is a bound on a private struct that holds exactly the pinned
// field types; the unpinned fields are not in it, and the type and lifetime parameters,
// which it must name, enter it only as `AlwaysUnpin` or `&'a ()`, which are `Unpin`
// whatever their arguments, so they never widen or narrow it. Each pinned field
// type sits in `Wrapper<'pin, F>` (`Unpin` exactly when `F` is): `Wrapper` is a type of the
// runtime crate, so coherence cannot prove a user `impl Unpin for S<Concrete>` disjoint
// from this impl by reasoning about local types, and any such impl is a conflicting
// implementation (E0119). The `UnsafeUnpin` impl with the same condition makes a user
// `unsafe impl UnsafeUnpin` conflict as well; it is unsafe only because the trait is, and
// it promises nothing beyond the `Unpin` impl beside it.
TokenStream conditional_unpin(const Context& cx) {
  const SourceItem& source = cx.source;
  const ProjectedType& projected = cx.projected;
  TokenTree struct_ident = syntax::format_ident("__", source.ident, "");
  const syntax::SplitGenerics& proj = projected.split;
  const syntax::SplitGenerics& orig = source.split;

  static const syntax::Template kFieldsUnpin(
      "_holdfast::__private::PinnedFieldsOf<#struct_ident #proj_ty_generics>: "
      "_holdfast::__private::Unpin");
  Syntax full_where_clause = source.where_clause;
  append_predicate(full_where_clause, kFieldsUnpin({{"struct_ident", struct_ident},
                                                    {"proj_ty_generics", proj.type_generics}}));

  std::vector<TokenStream> phantoms = phantom_data_of_type_params(source.generics);
  std::vector<TokenStream> field_idents = numbered_idents("__field", cx.pinned_field_types.size());
  std::vector<const Syntax*> param_lifetimes = lifetimes_alone(source.generics);
  std::vector<TokenStream> lifetime_idents = numbered_idents("__lifetime", param_lifetimes.size());

  static const syntax::Template kPinnedFieldsStruct(R"(
      #[allow(missing_debug_implementations, unnameable_types)]
      #vis struct #struct_ident #proj_generics #orig_where_clause {
          __holdfast_use_generics: _holdfast::__private::AlwaysUnpin<#lifetime, (#(#phantoms),*)>,
          #(#field_idents: _holdfast::__private::Wrapper<#lifetime, #field_tys>,)*
          #(#lifetime_idents: &#param_lifetimes (),)*
      }
      impl #proj_impl_generics _holdfast::__private::Unpin
          for #orig_ident #orig_ty_generics #full_where_clause {}
      #[doc(hidden)]
      unsafe impl #proj_impl_generics _holdfast::UnsafeUnpin
          for #orig_ident #orig_ty_generics #full_where_clause {}
  )");
  return kPinnedFieldsStruct({{"vis", source.vis},
                              {"struct_ident", struct_ident},
                              {"proj_generics", projected.generics},
                              {"orig_where_clause", source.where_clause},
                              {"lifetime", projected.lifetime},
                              {"phantoms", phantoms},
                              {"field_idents", field_idents},
                              {"field_tys", cx.pinned_field_types},
                              {"lifetime_idents", lifetime_idents},
                              {"param_lifetimes", param_lifetimes},
                              {"proj_impl_generics", proj.impl_generics},
                              {"orig_ident", source.ident},
                              {"orig_ty_generics", orig.type_generics},
                              {"full_where_clause", full_where_clause}});
}

// The projection generics, their where clause extended by `predicate`, as the parts of an
// impl header.
syntax::SplitGenerics impl_generics_with(const Context& cx, const TokenStream& predicate) {
  Syntax where = cx.source.where_clause;
  append_predicate(where, predicate);
  return syntax::split_for_impl(cx.projected.generics, where);
}

// The type is `Unpin` exactly where the user's `unsafe impl UnsafeUnpin` applies.
//
// Soundness: that impl is the user's promise that moving the pinned fields is fine where
// it holds (the trait is unsafe to implement); without one the bound never holds. A user
// `impl Unpin` conflicts with this impl. Every token the template writes carries the span
// of the `UnsafeUnpin` argument, so problems with the impl are reported there.
TokenStream unsafe_unpin(const Context& cx, Span argument) {
  static const syntax::Template kPredicate(
      "_holdfast::__private::PinnedFieldsOf<"
      "_holdfast::__private::Wrapper<#lifetime, Self>>: _holdfast::UnsafeUnpin");
  syntax::SplitGenerics impl =
      impl_generics_with(cx, kPredicate.at(argument, {{"lifetime", cx.projected.lifetime}}));
  const syntax::SplitGenerics& orig = cx.source.split;
  static const syntax::Template kUnsafeUnpinImpl(R"(
      impl #impl_generics _holdfast::__private::Unpin
          for #orig_ident #orig_ty_generics #where_clause {}
  )");
  return kUnsafeUnpinImpl.at(argument, {{"impl_generics", impl.impl_generics},
                                        {"orig_ident", cx.source.ident},
                                        {"orig_ty_generics", orig.type_generics},
                                        {"where_clause", impl.where_clause}});
}

// The type is never `Unpin`.
//
// Soundness: `PhantomPinned` is not `Unpin`, so the bound never holds and neither impl ever
// applies; they exist so that a user `impl Unpin` or `unsafe impl UnsafeUnpin` for the
// type is a conflicting implementation. (`Wrapper<'pin, ..>` names an impl parameter, so
// the false bound is not rejected where the impl is written.) The `unsafe` impl promises
// nothing, since it never applies. The keyword carries the call-site span, as every
// generated `unsafe` does: the user's `#![forbid(unsafe_code)]` then does not reject it.
TokenStream not_unpin(const Context& cx, Span argument) {
  static const syntax::Template kPredicate(
      "_holdfast::__private::PinnedFieldsOf<"
      "_holdfast::__private::Wrapper<#lifetime, _holdfast::__private::PhantomPinned>>: "
      "_holdfast::__private::Unpin");
  syntax::SplitGenerics impl =
      impl_generics_with(cx, kPredicate({{"lifetime", cx.projected.lifetime}}));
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
                                      {"where_clause", impl.where_clause},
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
