#include "syntax/parse/statements.hpp"

#include "syntax/parse/attributes.hpp"
#include "syntax/parse/body_internal.hpp"
#include "syntax/parse/expressions.hpp"
#include "syntax/parse/items.hpp"
#include "syntax/parse/macros.hpp"
#include "syntax/parse/patterns.hpp"
#include "syntax/parse/types.hpp"

namespace holdfast::syntax {

namespace {

using body::expr_is_block_like;

// An invisible group holding a `let` (a `$s:stmt` fragment), decided past the attributes
// without parsing them. Item fragments are the item grammar's; expression fragments are
// operands.
bool peek_let_group(const Parser& p) {
  const TokenTree* t = p.peek();
  if (!t || !t->is_group(Delimiter::None)) return false;
  // A separate parser walks the group, so the caller's cursor does not move. The attribute count
  // is the offset at which `let` is expected.
  Parser inner = p.enter(*t);
  return inner.peek_keyword("let", outer_attributes_ahead(inner));
}

// --- statements ----------------------------------------------------------------------

// `let pat [: T] [= init [else { ... }]];`; inside a `$s:stmt` fragment the `;` is
// outside the group, so `semicolon` is false there.
Result<Syntax> parse_let_stmt(Parser& p, SyntaxList attrs, bool semicolon) {
  // Attributes come before the `let` token, so let_stmt_pattern searches for `let` and does not
  // assume a position.
  SyntaxList children = std::move(attrs);
  p.bump_into(children);
  HF_TRY(Syntax pat, parse_pattern(p));
  children.push_back(std::move(pat));
  if (p.eat_punct(":", children)) {
    HF_TRY(Syntax type, parse_type(p));
    children.push_back(std::move(type));
  }
  if (p.eat_punct("=", children)) {
    HF_TRY(Syntax init, parse_expr(p));
    children.push_back(std::move(init));
    // `else` is looked for only after an initialiser. It gets a node of its own, which
    // let_stmt_else finds by kind.
    if (p.peek_keyword("else")) {
      SyntaxList otherwise;
      p.bump_into(otherwise);
      HF_CHECK(push_block(p, otherwise));
      children.push_back(Syntax::node(SyntaxKind::LetElse, std::move(otherwise)));
    }
  }
  // Inside a fragment the `;` may be missing only at the very end; if tokens remain, it is still
  // required.
  if (semicolon || !p.at_end()) HF_CHECK(p.expect_punct(";", children));
  return Syntax::node(SyntaxKind::LetStmt, std::move(children));
}

// An expression statement, or a macro statement when a macro call stands alone: braced,
// or followed by `;`, or last in the block (rustc's rule; `m!().f();` is an expression).
Result<Syntax> parse_expr_or_macro_stmt(Parser& p, SyntaxList attrs) {
  // The attributes go into the expression node, so the expression is the statement's first child.
  HF_TRY(Syntax e, parse_stmt_expr(p, std::move(attrs)));
  if (e.is(SyntaxKind::MacroExpr) && (expr_is_block_like(e) || p.peek_punct(";") || p.at_end())) {
    // The macro expression is dissolved and its children move up, which puts the MacroCall
    // directly under the statement, where macro_stmt_call looks for it.
    SyntaxList children = std::move(e.children_mut());
    p.eat_punct(";", children);
    return Syntax::node(SyntaxKind::MacroStmt, std::move(children));
  }
  // Asked before `e` is moved into the list.
  bool block_like = expr_is_block_like(e);
  SyntaxList children;
  children.push_back(std::move(e));
  // `if a {} b` passes because the first expression is block-like, and a last `b` passes at the
  // end of the block; `a b` is an error.
  if (!p.eat_punct(";", children) && !p.at_end() && !block_like) {
    return p.error_expected("`;`");
  }
  return Syntax::node(SyntaxKind::ExprStmt, std::move(children));
}

// Declared ahead because a statement group holds statements, which may be groups again.
Result<Syntax> parse_stmt_in(Parser& p, bool semicolon);

Result<void> parse_group_statements(Parser& p, SyntaxList& out) {
  while (!p.at_end()) {
    HF_TRY(Syntax stmt, parse_stmt_in(p, false));
    out.push_back(std::move(stmt));
  }
  return {};
}

Result<Syntax> parse_statement_group(Parser& p) {
  SyntaxList children;
  HF_TRY(Syntax group, p.parse_group(Delimiter::None, parse_group_statements));
  children.push_back(std::move(group));
  // Takes the `;` written after the fragment, outside its group, when there is one.
  p.eat_punct(";", children);
  return Syntax::node(SyntaxKind::NoneGroupStmt, std::move(children));
}

Result<Syntax> parse_stmt_in(Parser& p, bool semicolon) {
  if (p.peek_punct(";")) return Syntax::node(SyntaxKind::EmptyStmt, p.bump());
  if (peek_let_group(p)) return parse_statement_group(p);
  // Tested before attributes are taken off, so parse_item still finds them at the cursor. For the
  // forms below they are read here and passed on.
  if (peek_item_start(p)) return parse_item(p);
  HF_TRY(SyntaxList attrs, parse_outer_attributes(p));
  if (p.peek_keyword("let")) return parse_let_stmt(p, std::move(attrs), semicolon);
  return parse_expr_or_macro_stmt(p, std::move(attrs));
}

Result<void> parse_block_contents(Parser& p, SyntaxList& out) {
  // Inner attributes can only open a block, and both block accessors count on finding them first.
  HF_TRY(SyntaxList attrs, parse_inner_attributes(p));
  for (Syntax& a : attrs) out.push_back(std::move(a));
  while (!p.at_end()) {
    HF_TRY(Syntax stmt, parse_stmt(p));
    out.push_back(std::move(stmt));
  }
  return {};
}

Result<void> parse_fragment_block(Parser& p, SyntaxList& out) {
  // Goes through parse_block again, so a fragment inside another fragment is unwrapped level by
  // level.
  HF_TRY(Syntax block, parse_block(p));
  out.push_back(std::move(block));
  return {};
}

}  // namespace

Result<Syntax> parse_stmt(Parser& p) { return parse_stmt_in(p, true); }

// Looks through invisible groups to any depth, but only while each holds exactly one token tree.
// Past the end of the tokens the answer is false.
bool peek_block(const Parser& p, std::size_t n) {
  const TokenTree* t = p.peek(n);
  while (t && t->is_group(Delimiter::None) && t->stream().size() == 1) t = &t->stream().front();
  return t && t->is_group(Delimiter::Brace);
}

Result<Syntax> parse_block(Parser& p) {
  if (p.peek_group(Delimiter::None)) {
    // A `$b:block` fragment: the Block holds the group, which holds the fragment's Block.
    HF_TRY(Syntax group, p.parse_group(Delimiter::None, parse_fragment_block));
    return Syntax::node(SyntaxKind::Block, std::move(group));
  }
  HF_TRY(Syntax group, p.parse_group(Delimiter::Brace, parse_block_contents));
  return Syntax::node(SyntaxKind::Block, std::move(group));
}

Result<void> push_block(Parser& p, SyntaxList& out) {
  HF_TRY(Syntax block, parse_block(p));
  out.push_back(std::move(block));
  return {};
}

}  // namespace holdfast::syntax
