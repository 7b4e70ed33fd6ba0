#include "syntax/parse/macros.hpp"

namespace holdfast::syntax {

Result<Syntax> parse_macro_call_after_path(Parser& p, Syntax path) {
  SyntaxList children;
  children.push_back(std::move(path));
  HF_CHECK(p.expect_punct("!", children));
  const TokenTree* group = p.peek();
  if (!group || !group->is_group() || group->delimiter() == Delimiter::None) {
    return p.error_expected("one of `(`, `[`, or `{`");
  }
  p.bump_into(children);
  return Syntax::node(SyntaxKind::MacroCall, std::move(children));
}

Result<Syntax> parse_lifetime(Parser& p) {
  if (!p.peek_lifetime()) return p.error_expected("lifetime");
  SyntaxList children;
  p.bump_into(children);
  p.bump_into(children);
  return Syntax::node(SyntaxKind::Lifetime, std::move(children));
}

const Syntax& macro_call_path(const Syntax& call) { return call.children().front(); }
const Syntax& macro_call_group(const Syntax& call) { return call.children().back(); }

}  // namespace holdfast::syntax
