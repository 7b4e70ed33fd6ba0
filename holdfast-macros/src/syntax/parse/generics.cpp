/*
 * Parses generic parameter lists, `for<..>` binders and where clauses into syntax nodes whose
 * children keep the source order, punctuation included. Parameters and predicates take their
 * attributes first, then look ahead to choose a form, and the attributes stay at the front of the
 * finished node. The steps share one parser and advance it, so a form has to be recognised by
 * peeking before its tokens are taken. A missing parameter list or where clause gives an empty
 * node, not an error.
 */
#include "syntax/parse/generics.hpp"

#include "syntax/parse/attributes.hpp"
#include "syntax/parse/macros.hpp"
#include "syntax/parse/paths.hpp"
#include "syntax/parse/statements.hpp"
#include "syntax/parse/types.hpp"

namespace holdfast::syntax {

namespace {

// [`:` Bounds] into `children`.
Result<void> parse_optional_bounds(Parser& p, SyntaxList& children) {
  // A `::` also starts with a colon, so it is ruled out separately; neither case consumes a token.
  if (!p.peek_punct(":") || p.peek_punct("::")) return {};
  p.bump_into(children);
  HF_TRY(Syntax bounds, parse_bounds(p, true));
  children.push_back(std::move(bounds));
  return {};
}

Result<Syntax> parse_lifetime_param(Parser& p, SyntaxList children) {
  HF_TRY(Syntax lifetime, parse_lifetime(p));
  children.push_back(std::move(lifetime));
  HF_CHECK(parse_optional_bounds(p, children));
  return Syntax::node(SyntaxKind::LifetimeParam, std::move(children));
}

Result<Syntax> parse_const_param(Parser& p, SyntaxList children) {
  // The caller has already seen `const`, so it is taken without a check.
  p.bump_into(children);
  SyntaxList name;
  HF_CHECK(p.expect_ident(name));
  children.push_back(Syntax::node(SyntaxKind::Name, std::move(name)));
  HF_CHECK(p.expect_punct(":", children));
  HF_TRY(Syntax ty, parse_type(p));
  children.push_back(std::move(ty));
  if (p.eat_punct("=", children)) {
    // The default is a const argument and not a full expression: in `<const N: usize = 3>` the `>`
    // must be left to close the list.
    HF_TRY(Syntax value, parse_const_arg(p));
    children.push_back(std::move(value));
  }
  return Syntax::node(SyntaxKind::ConstParam, std::move(children));
}

Result<Syntax> parse_type_param(Parser& p, SyntaxList children) {
  SyntaxList name;
  HF_CHECK(p.expect_ident(name));
  children.push_back(Syntax::node(SyntaxKind::Name, std::move(name)));
  HF_CHECK(parse_optional_bounds(p, children));
  if (p.eat_punct("=", children)) {
    HF_TRY(Syntax ty, parse_type(p));
    children.push_back(std::move(ty));
  }
  return Syntax::node(SyntaxKind::TypeParam, std::move(children));
}

}  // namespace

Result<Syntax> parse_generic_param(Parser& p) {
  HF_TRY(SyntaxList attrs, parse_outer_attributes(p));
  // This test has to follow the attributes, which would otherwise hide the lifetime or `const`
  // behind them. Whatever is neither goes to `parse_type_param`, which reports an error if no
  // identifier follows.
  if (p.peek_lifetime()) return parse_lifetime_param(p, std::move(attrs));
  if (p.peek_keyword("const")) return parse_const_param(p, std::move(attrs));
  return parse_type_param(p, std::move(attrs));
}

namespace {

Result<Syntax> parse_generic_param_list(Parser& p) {
  // Angle brackets form no token group, so a list nested through the `for<..>` of a bound has to
  // count its own level against the nesting limit.
  HF_NEST(p);
  SyntaxList children;
  HF_CHECK(p.expect_punct("<", children));
  // Testing for `>` before each parameter accepts both `<>` and a trailing comma, as in `<T,>`.
  while (!p.peek_punct(">")) {
    HF_TRY(Syntax param, parse_generic_param(p));
    children.push_back(std::move(param));
    if (!p.eat_punct(",", children)) break;
  }
  // Reached without a comma too: in `<A B>` the loop stops after `A`, and `B` is reported here.
  if (!p.eat_punct(">", children)) return p.error_expected("`,` or `>`");
  return Syntax::node(SyntaxKind::Generics, std::move(children));
}

// A where clause ends at the item's body (a `$b:block` fragment's too: no predicate starts
// with a brace), its `;`, or the `=` of a type alias.
bool peek_predicate_start(const Parser& p) {
  // Also tested after each comma, so a trailing one, as in `where T: A, {`, ends the clause
  // without an error.
  if (p.at_end() || peek_block(p)) return false;
  return !p.peek_punct(";") && !p.peek_punct("=");
}

}  // namespace

// Equality predicates (`T = U`, `T == U`) are rustc's parser's too, which accepts them and
// rejects them later; so do attributes on predicates (unstable). As in rustc, the bounded
// type may be a trait object (`where dyn A + 'static: B`).
Result<Syntax> parse_where_predicate(Parser& p) {
  HF_TRY(SyntaxList children, parse_outer_attributes(p));
  if (p.peek_lifetime()) {
    HF_TRY(Syntax lifetime, parse_lifetime(p));
    children.push_back(std::move(lifetime));
    HF_CHECK(p.expect_punct(":", children));
    HF_TRY(Syntax bounds, parse_bounds(p, true));
    children.push_back(std::move(bounds));
    return Syntax::node(SyntaxKind::LifetimePredicate, std::move(children));
  }
  // The binder becomes the predicate's own child, so in `where for<'a> F: Fn(&'a u8)` the bounded
  // type starts at `F`.
  if (p.peek_keyword("for") && p.peek_punct("<", 1)) {
    HF_TRY(Syntax binder, parse_for_lifetimes(p));
    children.push_back(std::move(binder));
  }
  HF_TRY(Syntax ty, parse_type(p));
  children.push_back(std::move(ty));
  // `==` is tried first, since `=` would match its first character and leave the second in front
  // of the type.
  if (p.eat_punct("==", children) || p.eat_punct("=", children)) {
    HF_TRY(Syntax other, parse_type(p));
    children.push_back(std::move(other));
    return Syntax::node(SyntaxKind::EqualityPredicate, std::move(children));
  }
  if (!p.peek_punct(":") || p.peek_punct("::")) return p.error_expected("`:`");
  p.bump_into(children);
  HF_TRY(Syntax bounds, parse_bounds(p, true));
  children.push_back(std::move(bounds));
  return Syntax::node(SyntaxKind::TypePredicate, std::move(children));
}

Result<Syntax> parse_generics(Parser& p) {
  if (!p.peek_punct("<")) return Syntax::node(SyntaxKind::Generics);
  return parse_generic_param_list(p);
}

Result<Syntax> parse_where_clause(Parser& p) {
  SyntaxList children;
  // A lone `where` with no predicates is accepted, and its node then holds just the keyword.
  if (!p.eat_keyword("where", children)) return Syntax::node(SyntaxKind::WhereClause);
  while (peek_predicate_start(p)) {
    HF_TRY(Syntax predicate, parse_where_predicate(p));
    children.push_back(std::move(predicate));
    if (!p.eat_punct(",", children)) break;
  }
  return Syntax::node(SyntaxKind::WhereClause, std::move(children));
}

Result<Syntax> parse_for_lifetimes(Parser& p) {
  SyntaxList children;
  HF_CHECK(p.expect_keyword("for", children));
  // Uses the full parameter list parser, so `for<T>` is accepted as well as lifetimes, and a `for`
  // without `<` is an error.
  HF_TRY(Syntax params, parse_generic_param_list(p));
  children.push_back(std::move(params));
  return Syntax::node(SyntaxKind::ForLifetimes, std::move(children));
}

}  // namespace holdfast::syntax
