#include "syntax/parse/patterns.hpp"

namespace holdfast::syntax {

// Placeholder until the pattern grammar lands.
Result<Syntax> parse_pattern(Parser& p) { return parse_pattern_no_alt(p); }

Result<Syntax> parse_pattern_no_alt(Parser& p) {
  if (p.at_end()) return p.error_expected("a pattern");
  return Syntax::node(SyntaxKind::TokenTrees, {p.bump()});
}

}  // namespace holdfast::syntax
