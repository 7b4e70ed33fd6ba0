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

namespace {

Result<void> parse_fragment_lifetime(Parser& p, SyntaxList& out) {
  HF_TRY(Syntax lifetime, parse_lifetime(p));
  out.push_back(std::move(lifetime));
  return {};
}

}  // namespace

Result<Syntax> parse_lifetime(Parser& p) {
  if (!p.peek_lifetime()) return p.error_expected("lifetime");
  if (p.peek_group(Delimiter::None)) {
    // A `$lt:lifetime` fragment: the Lifetime holds the group, which holds the fragment's
    // Lifetime, as a TypeGroup holds its type; the group prints back as it came.
    HF_TRY(Syntax group, p.parse_group(Delimiter::None, parse_fragment_lifetime));
    return Syntax::node(SyntaxKind::Lifetime, std::move(group));
  }
  SyntaxList children;
  p.bump_into(children);
  p.bump_into(children);
  return Syntax::node(SyntaxKind::Lifetime, std::move(children));
}

}  // namespace holdfast::syntax
