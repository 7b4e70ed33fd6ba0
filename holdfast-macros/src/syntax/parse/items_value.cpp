// Constants, statics and type aliases.
#include "syntax/parse/expressions.hpp"
#include "syntax/parse/generics.hpp"
#include "syntax/parse/items_parts.hpp"
#include "syntax/parse/types.hpp"

namespace holdfast::syntax::items {

namespace {

// `: Type [= expr] ;`, the tail of constants and statics.
Result<void> parse_typed_value(Parser& p, SyntaxList& children) {
  HF_CHECK(p.expect_punct(":", children));
  HF_TRY(Syntax ty, parse_type(p));
  children.push_back(std::move(ty));
  // A declaration without a value is accepted, so `const N: u8;` gives a node whose children end
  // in the type and `;`. Code that reads the node can't count on an expression.
  if (p.eat_punct("=", children)) {
    HF_TRY(Syntax value, parse_expr(p));
    children.push_back(std::move(value));
  }
  return p.expect_punct(";", children);
}

}  // namespace

// [`default`] `const` (Name | `_`) `:` Type [`=` expr] `;`.
Result<Syntax> parse_const(Parser& p, SyntaxList children) {
  // The result is ignored because `default` is optional. When it is absent nothing is consumed,
  // and the next check must find `const`.
  p.eat_keyword("default", children);
  HF_CHECK(p.expect_keyword("const", children));
  HF_CHECK(parse_name_or_underscore(p, children));
  HF_CHECK(parse_typed_value(p, children));
  return Syntax::node(SyntaxKind::Const, std::move(children));
}

// [`safe` | `unsafe`] `static` [`mut`] Name `:` Type [`=` expr] `;`.
Result<Syntax> parse_static(Parser& p, SyntaxList children) {
  // At most one of the two is taken. In `safe unsafe static X`, `unsafe` is left over and the
  // check for `static` reports it.
  if (!p.eat_keyword("safe", children)) p.eat_keyword("unsafe", children);
  HF_CHECK(p.expect_keyword("static", children));
  p.eat_keyword("mut", children);
  HF_CHECK(parse_name(p, children));
  HF_CHECK(parse_typed_value(p, children));
  return Syntax::node(SyntaxKind::Static, std::move(children));
}

// [`default`] `type` Name Generics [`:` Bounds] WhereClause [`=` Type [WhereClause]] `;`.
Result<Syntax> parse_type_alias(Parser& p, SyntaxList children) {
  p.eat_keyword("default", children);
  HF_CHECK(p.expect_keyword("type", children));
  HF_CHECK(parse_name(p, children));
  HF_TRY(Syntax generics, parse_generics(p));
  children.push_back(std::move(generics));
  // A one-character test also matches the first half of `::`, so that operator is ruled out before
  // the `:` is taken as the start of bounds.
  if (p.peek_punct(":") && !p.peek_punct("::")) {
    p.bump_into(children);
    HF_TRY(Syntax bounds, parse_bounds(p, true));
    children.push_back(std::move(bounds));
  }
  HF_TRY(Syntax where, parse_where_clause(p));
  children.push_back(std::move(where));
  if (p.eat_punct("=", children)) {
    HF_TRY(Syntax ty, parse_type(p));
    children.push_back(std::move(ty));
    // Unlike the clause before `=`, which is parsed without a peek, this one adds a child only
    // when `where` is there.
    if (p.peek_keyword("where")) {
      HF_TRY(Syntax after, parse_where_clause(p));
      children.push_back(std::move(after));
    }
  }
  HF_CHECK(p.expect_punct(";", children));
  return Syntax::node(SyntaxKind::TypeAlias, std::move(children));
}

}  // namespace holdfast::syntax::items
