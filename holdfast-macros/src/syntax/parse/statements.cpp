#include "syntax/parse/statements.hpp"

namespace holdfast::syntax {

// Placeholder until the statement grammar lands: the block's contents stay unparsed.
Result<Syntax> parse_block(Parser& p) {
  if (!p.peek_group(Delimiter::Brace)) return p.error_expected("`{`");
  return Syntax::node(SyntaxKind::TokenTrees, {p.bump()});
}

}  // namespace holdfast::syntax
