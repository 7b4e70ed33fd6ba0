/*
 * Parses Rust attributes at the cursor into Attribute nodes that keep their punctuation as
 * children. The list parsers loop while a peek sees a whole attribute opening, so input without
 * one gives an empty list, not an error. Each attribute hands its bracket contents to
 * parse_attribute_meta, which parse_attribute_contents calls directly when the caller's input is
 * those contents alone.
 */
#include "syntax/parse/attributes.hpp"

#include <utility>

#include "syntax/parse/expressions.hpp"
#include "syntax/parse/macros.hpp"
#include "syntax/parse/paths.hpp"

namespace holdfast::syntax {

bool peek_outer_attribute(const Parser& p, std::size_t n) {
  return p.peek_punct("#", n) && p.peek_group(Delimiter::Bracket, n + 1);
}

std::size_t outer_attributes_ahead(const Parser& p) {
  // For `#[a] #[b] fn`, n goes 0, 2, 4 and stops at `fn`.
  std::size_t n = 0;
  while (peek_outer_attribute(p, n)) n += 2;
  return n;
}

bool peek_inner_attribute(const Parser& p) {
  return p.peek_punct("#") && p.peek_punct("!", 1) && p.peek_group(Delimiter::Bracket, 2);
}

namespace {

// Inside the brackets: `path`, `path(...)` (any delimiter) or `path = value`; or a `$m:meta`
// fragment, an AttrMeta whose group holds another (fragments passed on through several
// macros nest).
Result<void> parse_attribute_meta(Parser& p, SyntaxList& out) {
  // The fragment must be the only content: a group with more after it, as in `$p = value`, goes on
  // to parse_path.
  if (p.peek_group(Delimiter::None) && !p.peek(1)) {
    HF_TRY(Syntax group, p.parse_group(Delimiter::None, parse_attribute_meta));
    out.push_back(Syntax::node(SyntaxKind::AttrMeta, std::move(group)));
    return {};
  }
  SyntaxList meta;
  HF_TRY(Syntax path, parse_path(p, PathStyle::Attribute));
  meta.push_back(std::move(path));
  if (const TokenTree* next = p.peek();
      next && next->is_group() && next->delimiter() != Delimiter::None) {
    // The arguments stay one unparsed token tree, since their grammar belongs to the attribute.
    meta.push_back(Syntax::node(SyntaxKind::AttrArgs, p.bump()));
  } else if (p.peek_punct("=")) {
    SyntaxList value;
    p.bump_into(value);
    HF_TRY(Syntax expr, parse_expr(p));
    value.push_back(std::move(expr));
    meta.push_back(Syntax::node(SyntaxKind::AttrValue, std::move(value)));
  }
  out.push_back(Syntax::node(SyntaxKind::AttrMeta, std::move(meta)));
  return {};
}

Result<SyntaxList> parse_attributes(Parser& p, bool inner) {
  SyntaxList attrs;
  // The two peeks exclude each other: the tree after `#` is either `!` or the bracket group.
  while (inner ? peek_inner_attribute(p) : peek_outer_attribute(p)) {
    HF_TRY(Syntax attr, parse_attribute(p, inner));
    attrs.push_back(std::move(attr));
  }
  return attrs;
}

}  // namespace

Result<Syntax> parse_attribute(Parser& p, bool inner) {
  SyntaxList children;
  HF_CHECK(p.expect_punct("#", children));
  if (inner) HF_CHECK(p.expect_punct("!", children));
  HF_TRY(Syntax brackets, p.parse_group(Delimiter::Bracket, parse_attribute_meta));
  children.push_back(std::move(brackets));
  return Syntax::node(SyntaxKind::Attribute, std::move(children));
}

Result<Syntax> parse_attribute_contents(Parser& p) {
  // The level that parse_group counts for the brackets.
  HF_NEST(p);
  SyntaxList contents;
  HF_CHECK(parse_attribute_meta(p, contents));
  HF_CHECK(p.expect_end());
  // On success parse_attribute_meta has pushed exactly one node, so back() exists.
  return std::move(contents.back());
}

Result<SyntaxList> parse_outer_attributes(Parser& p) { return parse_attributes(p, false); }
Result<SyntaxList> parse_inner_attributes(Parser& p) { return parse_attributes(p, true); }

}  // namespace holdfast::syntax
