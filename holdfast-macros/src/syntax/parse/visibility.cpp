/*
 * Reads an optional visibility by peeking before it consumes: a none-delimited fragment is parsed
 * recursively, `pub` takes the parentheses after it only when they hold a restriction, and
 * anything else gives a childless node.
 */
#include "syntax/parse/visibility.hpp"

#include "syntax/parse/paths.hpp"

namespace holdfast::syntax {

namespace {

// `pub(...)` restricts only with `crate`, `self`, `super` or `in path` inside; anything
// else is a parenthesised type after a plain `pub`, as in `struct S(pub (u8));`.
bool is_restriction(const TokenTree& group) {
  TokenSpan s = group.stream();
  if (s.empty() || !s[0].is_ident()) return false;
  // The size matters: in `struct S(pub (crate::T));` the group also starts with `crate` but holds
  // more tokens, so it fails the `in` test below and stays a type.
  if (s.size() == 1) {
    return s[0].is_ident("crate") || s[0].is_ident("self") || s[0].is_ident("super");
  }
  return s[0].is_ident("in");
}

Result<void> parse_restriction(Parser& p, SyntaxList& out) {
  if (p.eat_keyword("in", out)) {
    HF_TRY(Syntax path, parse_path(p, PathStyle::Mod));
    out.push_back(std::move(path));
    return {};
  }
  // `is_restriction` has already accepted the group, so without `in` its one token is `crate`,
  // `self` or `super`.
  p.bump_into(out);
  return {};
}

}  // namespace

bool peek_visibility_fragment(const Parser& p) {
  if (!p.peek_group(Delimiter::None)) return false;
  TokenSpan s = p.peek()->stream();
  return s.empty() || s[0].is_ident("pub");
}

Result<Syntax> parse_visibility(Parser& p) {
  SyntaxList children;
  if (peek_visibility_fragment(p)) {
    HF_TRY(Syntax group,
           p.parse_group(Delimiter::None, [](Parser& inner, SyntaxList& out) -> Result<void> {
             // An empty fragment takes neither branch in this inner call and still yields a
             // Visibility node.
             HF_TRY(Syntax vis, parse_visibility(inner));
             out.push_back(std::move(vis));
             return {};
           }));
    children.push_back(std::move(group));
  } else if (p.eat_keyword("pub", children)) {
    if (p.peek_group(Delimiter::Parenthesis) && is_restriction(*p.peek())) {
      HF_TRY(Syntax group, p.parse_group(Delimiter::Parenthesis, parse_restriction));
      children.push_back(std::move(group));
    }
  }
  return Syntax::node(SyntaxKind::Visibility, std::move(children));
}

}  // namespace holdfast::syntax
