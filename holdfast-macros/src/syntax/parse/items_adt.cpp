// Structs, unions and enums, with their fields and variants.
#include "syntax/parse/attributes.hpp"
#include "syntax/parse/expressions.hpp"
#include "syntax/parse/generics.hpp"
#include "syntax/parse/items_parts.hpp"
#include "syntax/parse/macros.hpp"
#include "syntax/parse/types.hpp"
#include "syntax/parse/visibility.hpp"

namespace holdfast::syntax::items {

namespace {

// attributes Visibility [[`unsafe`] Name `:`] Type [`=` default value]; unsafe fields and
// default values are unstable.
Result<Syntax> parse_field(Parser& p, bool named) {
  HF_TRY(SyntaxList children, parse_outer_attributes(p));
  HF_TRY(Syntax vis, parse_visibility(p));
  children.push_back(std::move(vis));
  if (named) {
    // `unsafe` is taken as a qualifier only when a name follows; otherwise parse_name meets it and
    // reports the error.
    if (p.peek_keyword("unsafe") && p.peek_ident(1)) p.bump_into(children);
    HF_CHECK(parse_name(p, children));
    HF_CHECK(p.expect_punct(":", children));
  }
  HF_TRY(Syntax ty, parse_type(p));
  children.push_back(std::move(ty));
  // A tuple field never takes a default here, so a `=` after its type is left over and fails the
  // comma check in parse_field_list.
  if (named && p.eat_punct("=", children)) {
    HF_TRY(Syntax value, parse_expr(p));
    children.push_back(std::move(value));
  }
  return Syntax::node(SyntaxKind::Field, std::move(children));
}

// Reads fields separated by commas and keeps the commas in `out`. A comma is demanded only if
// input remains, so `a: u8, b: u8` and `a: u8, b: u8,` both pass, and an empty group adds nothing.
Result<void> parse_field_list(Parser& p, SyntaxList& out, bool named) {
  while (!p.at_end()) {
    HF_TRY(Syntax field, parse_field(p, named));
    out.push_back(std::move(field));
    if (!p.at_end()) HF_CHECK(p.expect_punct(",", out));
  }
  return {};
}

Result<Syntax> parse_fields_named(Parser& p) {
  // parse_group supplies just the inner parser and the output list, so the lambda is what fixes
  // `named`.
  HF_TRY(Syntax group, p.parse_group(Delimiter::Brace, [](Parser& inner, SyntaxList& out) {
    return parse_field_list(inner, out, true);
  }));
  return Syntax::node(SyntaxKind::FieldsNamed, std::move(group));
}

Result<Syntax> parse_fields_unnamed(Parser& p) {
  HF_TRY(Syntax group, p.parse_group(Delimiter::Parenthesis, [](Parser& inner, SyntaxList& out) {
    return parse_field_list(inner, out, false);
  }));
  return Syntax::node(SyntaxKind::FieldsUnnamed, std::move(group));
}

// `keyword Name Generics`, common to the three kinds.
Result<void> parse_adt_head(Parser& p, std::string_view keyword, SyntaxList& children) {
  HF_CHECK(p.expect_keyword(keyword, children));
  HF_CHECK(parse_name(p, children));
  HF_TRY(Syntax generics, parse_generics(p));
  // Pushed even when no `<...>` was written, as a node without children, so a Generics node always
  // follows the Name.
  children.push_back(std::move(generics));
  return {};
}

// The shape is chosen by the next group: braces give named fields, parentheses give tuple fields,
// and neither adds no field node, which is how a unit variant is told apart.
Result<Syntax> parse_variant(Parser& p) {
  HF_TRY(SyntaxList children, parse_outer_attributes(p));
  HF_TRY(Syntax vis, parse_visibility(p));
  children.push_back(std::move(vis));
  HF_CHECK(parse_name(p, children));
  if (p.peek_group(Delimiter::Brace)) {
    HF_TRY(Syntax fields, parse_fields_named(p));
    children.push_back(std::move(fields));
  } else if (p.peek_group(Delimiter::Parenthesis)) {
    HF_TRY(Syntax fields, parse_fields_unnamed(p));
    children.push_back(std::move(fields));
  }
  // Tested after the fields, so each shape may carry a discriminant. In `B(u8) = 3,` the
  // expression is `3` and the comma is left for parse_variant_list.
  if (p.eat_punct("=", children)) {
    HF_TRY(Syntax discriminant, parse_expr(p));
    children.push_back(std::move(discriminant));
  }
  return Syntax::node(SyntaxKind::Variant, std::move(children));
}

// Follows the same comma rule as parse_field_list: the last variant may end with or without one.
Result<void> parse_variant_list(Parser& p, SyntaxList& out) {
  while (!p.at_end()) {
    HF_TRY(Syntax variant, parse_variant(p));
    out.push_back(std::move(variant));
    if (!p.at_end()) HF_CHECK(p.expect_punct(",", out));
  }
  return {};
}

// Adds a WhereClause node in each case, without children when there is no `where`, so callers need
// no test of their own.
Result<void> parse_where_into(Parser& p, SyntaxList& children) {
  HF_TRY(Syntax where, parse_where_clause(p));
  children.push_back(std::move(where));
  return {};
}

}  // namespace

// `struct S<T> where ... { fields }`, `struct S<T>(fields) where ...;`, `struct S;`.
Result<Syntax> parse_struct(Parser& p, SyntaxList children) {
  HF_CHECK(parse_adt_head(p, "struct", children));
  if (p.peek_group(Delimiter::Parenthesis)) {
    HF_TRY(Syntax fields, parse_fields_unnamed(p));
    children.push_back(std::move(fields));
    // A tuple struct has its where clause after the fields and must end in `;`, the reverse of the
    // braced form below.
    HF_CHECK(parse_where_into(p, children));
    HF_CHECK(p.expect_punct(";", children));
  } else {
    // The clause comes before the body here. For `struct S;` it is empty, no brace follows, and
    // the `;` completes a struct without a field node.
    HF_CHECK(parse_where_into(p, children));
    if (p.peek_group(Delimiter::Brace)) {
      HF_TRY(Syntax fields, parse_fields_named(p));
      children.push_back(std::move(fields));
    } else if (!p.eat_punct(";", children)) {
      return p.error_expected("`{`, `(` or `;`");
    }
  }
  return Syntax::node(SyntaxKind::Struct, std::move(children));
}

Result<Syntax> parse_union(Parser& p, SyntaxList children) {
  HF_CHECK(parse_adt_head(p, "union", children));
  HF_CHECK(parse_where_into(p, children));
  // There is no unit or tuple form of a union, so a missing brace group is an error.
  HF_TRY(Syntax fields, parse_fields_named(p));
  children.push_back(std::move(fields));
  return Syntax::node(SyntaxKind::Union, std::move(children));
}

Result<Syntax> parse_enum(Parser& p, SyntaxList children) {
  HF_CHECK(parse_adt_head(p, "enum", children));
  HF_CHECK(parse_where_into(p, children));
  HF_TRY(Syntax variants, p.parse_group(Delimiter::Brace, parse_variant_list));
  // The variants and their commas are wrapped in one Variants node, so the Enum has a single child
  // for its body.
  children.push_back(Syntax::node(SyntaxKind::Variants, std::move(variants)));
  return Syntax::node(SyntaxKind::Enum, std::move(children));
}

}  // namespace holdfast::syntax::items
