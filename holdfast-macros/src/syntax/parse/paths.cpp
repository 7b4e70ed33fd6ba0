#include "syntax/parse/paths.hpp"

namespace holdfast::syntax {

namespace {

bool peek_segment_name(const Parser& p, PathStyle style) {
  if (style == PathStyle::Attribute) {
    const TokenTree* t = p.peek();
    return t && t->is_ident();
  }
  return p.peek_ident() || p.peek_keyword("self") || p.peek_keyword("Self") ||
         p.peek_keyword("super") || p.peek_keyword("crate");
}

Result<Syntax> parse_segment(Parser& p, PathStyle style) {
  SyntaxList seg;
  if (!peek_segment_name(p, style)) {
    HF_CHECK(p.expect_ident(seg));
  } else {
    p.bump_into(seg);
  }
  return Syntax::node(SyntaxKind::PathSegment, std::move(seg));
}

}  // namespace

Result<Syntax> parse_path(Parser& p, PathStyle style) {
  SyntaxList children;
  p.eat_punct("::", children);
  HF_TRY(Syntax first, parse_segment(p, style));
  children.push_back(std::move(first));
  while (p.peek_punct("::") && !p.peek_punct("<", 2)) {
    p.eat_punct("::", children);
    HF_TRY(Syntax seg, parse_segment(p, style));
    children.push_back(std::move(seg));
  }
  return Syntax::node(SyntaxKind::Path, std::move(children));
}

bool path_has_leading_colon(const Syntax& path) {
  return !path.children().empty() && path.children().front().is_punct(':');
}

std::vector<const Syntax*> path_segments(const Syntax& path) {
  std::vector<const Syntax*> out;
  for (const Syntax& c : path.children()) {
    if (c.is(SyntaxKind::PathSegment)) out.push_back(&c);
  }
  return out;
}

const TokenTree& segment_ident(const Syntax& segment) {
  return segment.children().front().token();
}

bool segment_has_arguments(const Syntax& segment) { return segment.children().size() > 1; }

bool path_is_ident(const Syntax& path, std::string_view name) {
  if (path_has_leading_colon(path)) return false;
  auto segments = path_segments(path);
  if (segments.size() != 1 || segment_has_arguments(*segments[0])) return false;
  const TokenTree& ident = segment_ident(*segments[0]);
  return ident.is_ident() && ident.text() == name;
}

}  // namespace holdfast::syntax
