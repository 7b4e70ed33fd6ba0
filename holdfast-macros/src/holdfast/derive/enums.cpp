/*
 * Builds the projection code for an annotated enum. parse_enum first rejects arguments and shapes
 * that cannot be projected, then has visit_variants turn the variants into declarations and match
 * arms. The declarations become enums for the projections the user named, and the arms become the
 * match expressions that make_proj_impl receives as method bodies. A failing check returns its
 * error before anything is added to the caller's GenerateTokens.
 */
#include <optional>
#include <utility>

#include "holdfast/derive/analysis.hpp"
#include "holdfast/derive/context.hpp"
#include "holdfast/derive/fields.hpp"
#include "holdfast/derive/lints.hpp"
#include "holdfast/derive/methods.hpp"
#include "holdfast/derive/packed.hpp"
#include "syntax/quote.hpp"
#include "utils/attrs.hpp"

namespace holdfast::derive {

namespace ast = syntax::ast;
using syntax::Error;
using syntax::Result;
using syntax::Span;
using syntax::Syntax;
using syntax::Template;
using syntax::TokenSpan;
using syntax::TokenStream;

namespace {

// Hands back a pointer into the variant's syntax, so that the error can cover the attribute
// itself; null when the variant carries no `pin`.
const Syntax* pin_attribute(ast::Variant variant) {
  for (ast::Attribute attr : variant.attrs()) {
    if (attribute_is(attr.syntax(), "pin")) return &attr.syntax();
  }
  return nullptr;
}

// A unit variant `A` has no field list at all, while `A()` and `A {}` have an empty one; all three
// count as having no fields.
bool has_fields(ast::Variant variant) {
  auto fields = variant.fields();
  return fields && !fields->fields().empty();
}

// `#attrs #vis enum #name #generics #where_clause { #variants }`.
TokenStream projection_enum(TokenSpan attrs, const Syntax& vis, const syntax::TokenTree& name,
                            const Syntax& generics, const Syntax& where_clause,
                            TokenSpan variants) {
  static const Template kEnum("#attrs #vis enum #name #generics #where_clause { #variants }");
  return kEnum({{"attrs", attrs},
                {"vis", vis},
                {"name", name},
                {"generics", generics},
                {"where_clause", where_clause},
                {"variants", variants}});
}

}  // namespace

Result<void> validate_enum(const Syntax& body, ast::Children<ast::Variant> variants) {
  if (variants.empty()) {
    return syntax::error_covering(
        body, "#[holdfast] attribute may not be used on enums without variants");
  }
  bool any_field = false;
  // Used after the loop, so it has to point at the variant's syntax and not at the loop's
  // `variant`, which is a copy.
  const Syntax* last = nullptr;
  for (ast::Variant variant : variants) {
    last = &variant.syntax();
    if (const Syntax* discriminant = variant.discriminant()) {
      return syntax::error_covering(
          *discriminant, "#[holdfast] attribute may not be used on enums with discriminants");
    }
    if (const Syntax* pin = pin_attribute(variant)) {
      return syntax::error_covering(
          *pin, "#[pin] attribute may only be used on fields of structs or variants");
    }
    any_field = any_field || has_fields(variant);
  }
  if (!any_field) {
    // An empty enum has already returned, so first() and `last` both exist here. For `enum E { A,
    // B() }` the error runs from `A` through `B()`.
    return Error::spanning(*variants.first()->syntax().first_span(), *last->last_span(),
                           "#[holdfast] attribute may not be used on enums with zero fields");
  }
  return {};
}

Result<void> parse_enum(Context& cx, const Syntax& body, ast::Children<ast::Variant> variants,
                        GenerateTokens& generate) {
  if (cx.project_replace.kind() == ProjReplace::Kind::DefaultName) {
    return Error::at(*cx.project_replace.span(),
                     "`project_replace` argument requires a value when used on enums");
  }
  HF_CHECK(ensure_not_packed(cx, nullptr));
  HF_CHECK(validate_enum(body, variants));
  HF_TRY(ProjectedVariants projected_variants, visit_variants(cx, variants));
  const ProjectedType& projected = cx.projected;
  // Has to follow visit_variants, which records in cx whether field and variant names may warn;
  // the allowances are computed from that same cx.
  const ProjAllowedLints lints = proj_allowed_lints(cx);

  // Only the projection types the user named: an enum's variants cannot be reached
  // through a type that has no name the user can write.
  if (cx.project_name_given) {
    generate.extend(true, projection_enum(lints.mut_attrs, projected.vis, projected.mut_name,
                                          projected.generics, projected.where_clause,
                                          projected_variants.mut_variants));
  }
  if (cx.project_ref_name_given) {
    generate.extend(true, projection_enum(lints.ref_attrs, projected.vis, projected.ref_name,
                                          projected.generics, projected.where_clause,
                                          projected_variants.ref_variants));
  }
  if (cx.project_replace.ident()) {
    // The owned projection holds values, not references: the item's own generics.
    generate.extend(true, projection_enum(lints.owned_attrs, projected.vis, projected.owned_name,
                                          cx.source.generics, cx.source.where_clause,
                                          projected_variants.owned_variants));
  }

  // `Pin`'s methods are called by path: a method of the user's type with the same name
  // would make method syntax ambiguous.
  static const Template kProjectBody(
      "match _holdfast::__private::Pin::get_unchecked_mut(self) { #arms }");
  // A pattern matched against a reference binds references: `&mut` to the fields in the body
  // above, `&` in this one. That is why both sets of arms can use the same pattern.
  static const Template kProjectRefBody("match _holdfast::__private::Pin::get_ref(self) { #arms }");
  // The match reborrows the old value through the pointer, so the owned arms bind references into
  // it, from which `ptr::read` takes the unpinned fields.
  static const Template kProjectReplaceBody("match &mut *#self_ptr { #arms }");
  // All three bodies are built even if the user named no projection; the conditions above govern
  // just the enum declarations.
  const TokenStream project_body = kProjectBody({{"arms", projected_variants.mut_arms}});
  const TokenStream project_ref_body = kProjectRefBody({{"arms", projected_variants.ref_arms}});
  const TokenStream project_replace_body = kProjectReplaceBody(
      {{"self_ptr", cx.names.self_ptr}, {"arms", projected_variants.owned_arms}});
  generate.extend(false,
                  make_proj_impl(cx, {}, project_body, project_ref_body, project_replace_body));
  return {};
}

}  // namespace holdfast::derive
