#include "syntax/parse/generics.hpp"

namespace holdfast::syntax {

// Placeholders until the generics grammar lands.
Result<Syntax> parse_generics(Parser& p) {
  if (!p.peek_punct("<")) return Syntax::node(SyntaxKind::Generics);
  return p.error_unexpected();
}

Result<Syntax> parse_where_clause(Parser& p) {
  if (!p.peek_keyword("where")) return Syntax::node(SyntaxKind::WhereClause);
  return p.error_unexpected();
}

}  // namespace holdfast::syntax
