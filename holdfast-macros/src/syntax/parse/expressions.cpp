#include "syntax/parse/expressions.hpp"

namespace holdfast::syntax {

// Placeholder until the expression grammar lands: one token tree, which is what attribute
// values such as `#[doc = "..."]` need.
Result<Syntax> parse_expr(Parser& p) {
  if (p.at_end()) return p.error_expected("an expression");
  return Syntax::node(SyntaxKind::TokenTrees, {p.bump()});
}

Result<Syntax> parse_expr_no_struct(Parser& p) { return parse_expr(p); }

}  // namespace holdfast::syntax
