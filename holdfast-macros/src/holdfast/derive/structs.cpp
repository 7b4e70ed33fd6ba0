#include <utility>

#include "holdfast/derive/analysis.hpp"
#include "holdfast/derive/context.hpp"
#include "holdfast/derive/fields.hpp"
#include "holdfast/derive/lints.hpp"
#include "holdfast/derive/methods.hpp"
#include "holdfast/derive/packed.hpp"
#include "syntax/parse/items.hpp"
#include "syntax/quote.hpp"

namespace holdfast::derive {

using syntax::Error;
using syntax::quote;
using syntax::Result;
using syntax::Span;
using syntax::Syntax;
using syntax::TokenStream;

namespace {

// A projection type's name, generics, where clause and fields, with the where clause
// where Rust's grammar wants it: before the braces of named fields, after the parentheses
// of tuple fields (followed by `;`).
TokenStream type_tail(bool named, const Syntax& where_clause, const TokenStream& fields) {
  if (named) {
    return quote(Span::call_site(), "#where_clause #fields",
                 {{"where_clause", where_clause}, {"fields", fields}});
  }
  return quote(Span::call_site(), "#fields #where_clause ;",
               {{"where_clause", where_clause}, {"fields", fields}});
}

}  // namespace

Result<void> validate_struct(const syntax::TokenTree& ident, const Syntax* fields) {
  const char* message = "#[holdfast] attribute may not be used on structs with zero fields";
  if (!fields) return Error::at(ident.span(), message);
  if (syntax::fields_list(*fields).empty()) return syntax::error_covering(*fields, message);
  return {};
}

Result<void> parse_struct(Context& cx, const Syntax* fields, GenerateTokens& generate) {
  HF_TRY(TokenStream packed_check, ensure_not_packed(cx.source, fields ? fields : &cx.source.item));
  HF_CHECK(validate_struct(cx.source.ident, fields));
  HF_TRY(ProjectedFields projected_fields, visit_fields(cx, nullptr, *fields));
  const bool named = fields->is(syntax::SyntaxKind::FieldsNamed);
  const ProjectedType& projected = cx.projected;
  const ProjAllowedLints lints = proj_allowed_lints(cx);

  const TokenStream mut_tail =
      type_tail(named, projected.where_clause, projected_fields.mut_fields);
  generate.extend(
      cx.project_name_given,
      quote(Span::call_site(), "#mut_attrs #vis struct #mut_name #proj_generics #mut_tail",
            {{"mut_attrs", lints.mut_attrs},
             {"vis", projected.vis},
             {"mut_name", projected.mut_name},
             {"proj_generics", projected.generics},
             {"mut_tail", mut_tail}}));
  const TokenStream ref_tail =
      type_tail(named, projected.where_clause, projected_fields.ref_fields);
  generate.extend(
      cx.project_ref_name_given,
      quote(Span::call_site(), "#ref_attrs #vis struct #ref_name #proj_generics #ref_tail",
            {{"ref_attrs", lints.ref_attrs},
             {"vis", projected.vis},
             {"ref_name", projected.ref_name},
             {"proj_generics", projected.generics},
             {"ref_tail", ref_tail}}));
  if (cx.project_replace.span()) {
    // The owned projection holds values, not references: the item's own generics.
    const TokenStream owned_tail =
        type_tail(named, cx.source.where_clause, projected_fields.owned_fields);
    generate.extend(
        cx.project_replace.ident() != nullptr,
        quote(Span::call_site(), "#owned_attrs #vis struct #owned_name #orig_generics #owned_tail",
              {{"owned_attrs", lints.owned_attrs},
               {"vis", projected.vis},
               {"owned_name", projected.owned_name},
               {"orig_generics", cx.source.generics},
               {"owned_tail", owned_tail}}));
  }

  const TokenStream project_body = quote(
      Span::call_site(), "let Self #pattern = self.get_unchecked_mut(); #mut_name #constructor",
      {{"pattern", projected_fields.pattern},
       {"mut_name", projected.mut_name},
       {"constructor", projected_fields.constructor}});
  const TokenStream project_ref_body =
      quote(Span::call_site(), "let Self #pattern = self.get_ref(); #ref_name #constructor",
            {{"pattern", projected_fields.pattern},
             {"ref_name", projected.ref_name},
             {"constructor", projected_fields.constructor}});
  const TokenStream project_replace_body = quote(
      Span::call_site(), "let Self #pattern = &mut *__self_ptr; #replace_body",
      {{"pattern", projected_fields.pattern}, {"replace_body", projected_fields.replace_body}});
  generate.extend(false, make_proj_impl(cx, project_body, project_ref_body, project_replace_body));
  generate.extend(false, std::move(packed_check));
  return {};
}

}  // namespace holdfast::derive
