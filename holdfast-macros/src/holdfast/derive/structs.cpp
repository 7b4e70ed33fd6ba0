/*
 * Builds everything generated for a struct: up to three projection types, the bodies of the
 * projection methods, and the impl blocks around them. The checks and the field visit come first,
 * and the pieces are handed to `generate` only after the last step that can fail, so an error
 * leaves `generate` as it was. One `pattern` from the field visit serves all three method bodies,
 * and one `constructor` serves both `project` and `project_ref`.
 */
#include <utility>

#include "holdfast/derive/analysis.hpp"
#include "holdfast/derive/context.hpp"
#include "holdfast/derive/fields.hpp"
#include "holdfast/derive/lints.hpp"
#include "holdfast/derive/methods.hpp"
#include "holdfast/derive/packed.hpp"
#include "syntax/quote.hpp"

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

// `#attrs #vis struct #name #generics #where_clause #fields`, with the where clause where
// Rust's grammar wants it: before the braces of named fields, after the parentheses of
// tuple fields (followed by `;`).
TokenStream projection_struct(TokenSpan attrs, const Syntax& vis, const syntax::TokenTree& name,
                              const Syntax& generics, bool named, const Syntax& where_clause,
                              TokenSpan fields) {
  static const Template kNamedTail("#where_clause #fields");
  static const Template kTupleTail("#fields #where_clause ;");
  static const Template kStruct("#attrs #vis struct #name #generics #tail");
  // Both tails take the same two arguments and differ only in order: fields `(A, B)` with `where
  // T: X` become `(A, B) where T: X ;`.
  const TokenStream tail =
      (named ? kNamedTail : kTupleTail)({{"where_clause", where_clause}, {"fields", fields}});
  return kStruct(
      {{"attrs", attrs}, {"vis", vis}, {"name", name}, {"generics", generics}, {"tail", tail}});
}

}  // namespace

// A unit struct has no field list to point at, so its error stands at the name; for `struct A {}`
// or `struct A();` it covers the empty list.
Result<void> validate_struct(const syntax::TokenTree& ident, ast::Optional<ast::FieldList> fields) {
  const char* message = "#[holdfast] attribute may not be used on structs with zero fields";
  if (!fields) return Error::at(ident.span(), message);
  if (fields->fields().empty()) return syntax::error_covering(fields->syntax(), message);
  return {};
}

Result<void> parse_struct(Context& cx, ast::Optional<ast::FieldList> fields,
                          GenerateTokens& generate) {
  // A unit struct passes its item instead of null, since null means an enum here and would select
  // the enum's message. Running before the zero-field check, this reports a packed unit struct as
  // packed.
  HF_TRY(TokenStream packed_check,
         ensure_not_packed(cx, fields ? &fields->syntax() : &cx.source.item));
  // Must precede the visit below, which dereferences `fields`.
  HF_CHECK(validate_struct(cx.source.ident, fields));
  HF_TRY(ProjectedFields projected_fields, visit_fields(cx, nullptr, *fields));
  const bool named = fields->is_named();
  const ProjectedType& projected = cx.projected;
  const ProjAllowedLints lints = proj_allowed_lints(cx);

  generate.extend(
      cx.project_name_given,
      projection_struct(lints.mut_attrs, projected.vis, projected.mut_name, projected.generics,
                        named, projected.where_clause, projected_fields.mut_fields));
  generate.extend(
      cx.project_ref_name_given,
      projection_struct(lints.ref_attrs, projected.vis, projected.ref_name, projected.generics,
                        named, projected.where_clause, projected_fields.ref_fields));
  // The argument may be given without a name: the method is then still generated, and its type
  // stays inside the block.
  if (cx.project_replace.span()) {
    // The owned projection holds values, not references: the item's own generics.
    generate.extend(cx.project_replace.ident() != nullptr,
                    projection_struct(lints.owned_attrs, projected.vis, projected.owned_name,
                                      cx.source.generics, named, cx.source.where_clause,
                                      projected_fields.owned_fields));
  }

  // `Pin`'s methods are called by path: a method of the user's type with the same name
  // would make method syntax ambiguous.
  static const Template kProjectBody(
      "let Self #pattern = _holdfast::__private::Pin::get_unchecked_mut(self); "
      "#mut_name #constructor");
  static const Template kProjectRefBody(
      "let Self #pattern = _holdfast::__private::Pin::get_ref(self); #ref_name #constructor");
  // `self_ptr` is declared by the method that make_proj_impl wraps around this body, so both must
  // take the name from `cx.names`. Matching on `&mut *` binds each field as a `&mut` and moves
  // nothing yet.
  static const Template kProjectReplaceBody("let Self #pattern = &mut *#self_ptr; #replace_body");
  const TokenStream project_body = kProjectBody({{"pattern", projected_fields.pattern},
                                                 {"mut_name", projected.mut_name},
                                                 {"constructor", projected_fields.constructor}});
  const TokenStream project_ref_body =
      kProjectRefBody({{"pattern", projected_fields.pattern},
                       {"ref_name", projected.ref_name},
                       {"constructor", projected_fields.constructor}});
  const TokenStream project_replace_body =
      kProjectReplaceBody({{"pattern", projected_fields.pattern},
                           {"self_ptr", cx.names.self_ptr},
                           {"replace_body", projected_fields.replace_body}});
  // The impls go inside the block even when the types stand outside, because the bodies name
  // `_holdfast`, an alias that exists only there. Without the `project_replace` argument, the last
  // body is ignored.
  generate.extend(false, make_proj_impl(cx, packed_check, project_body, project_ref_body,
                                        project_replace_body));
  return {};
}

}  // namespace holdfast::derive
