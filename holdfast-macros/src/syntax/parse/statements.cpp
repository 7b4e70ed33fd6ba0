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

// --- telling items from expressions --------------------------------------------------

bool peek_any(const Parser& p, std::size_t n, std::initializer_list<std::string_view> keywords) {
  for (std::string_view k : keywords) {
    if (p.peek_keyword(k, n)) return true;
  }
  return false;
}

// Keywords that start an item wherever they appear.
bool peek_item_keyword(const Parser& p) {
  return peek_any(
      p, 0,
      {"fn", "struct", "enum", "use", "mod", "trait", "type", "impl", "extern", "pub", "macro"});
}

// Words that start an item only in some company: `const X` but not `const {}`, `unsafe fn`
// but not `unsafe {}`, `union U` but not `union.f()`.
bool peek_contextual_item(const Parser& p) {
  if (p.peek_keyword("const")) {
    return !p.peek_group(Delimiter::Brace, 1) && !p.peek_punct("|", 1) &&
           !p.peek_keyword("move", 1) && !p.peek_keyword("static", 1);
  }
  if (p.peek_keyword("static")) return p.peek_keyword("mut", 1) || p.peek_ident(1);
  if (p.peek_keyword("unsafe")) {
    return peek_any(p, 1, {"fn", "impl", "trait", "extern", "auto", "mod"});
  }
  if (p.peek_keyword("async")) return peek_any(p, 1, {"fn", "unsafe"});
  if (p.peek_keyword("union")) return p.peek_ident(1);
  if (p.peek_keyword("auto")) return p.peek_keyword("trait", 1);
  if (p.peek_keyword("safe")) return peek_any(p, 1, {"fn", "static"});
  if (p.peek_keyword("default")) {
    return peek_any(p, 1, {"fn", "impl", "unsafe", "const", "async", "type", "extern"});
  }
  if (p.peek_keyword("macro_rules")) return p.peek_punct("!", 1) && p.peek_ident(2);
  return false;
}

// A `$v:vis` fragment (empty, or `pub ...`) before an item keyword.
bool peek_visibility_group_item(const Parser& p) {
  const TokenTree* t = p.peek();
  if (!t || !t->is_group(Delimiter::None)) return false;
  const TokenStream& s = t->stream();
  if (!s.empty() && !s.front().is_ident("pub")) return false;
  Parser after = p;
  after.bump();
  return peek_item_keyword(after) || peek_contextual_item(after);
}

// An invisible group holding an item or a `let` (a `$i:item` or `$s:stmt` fragment).
bool peek_statement_group(const Parser& p) {
  const TokenTree* t = p.peek();
  if (!t || !t->is_group(Delimiter::None)) return false;
  Parser inner = p.enter(*t);
  if (!parse_outer_attributes(inner).ok()) return false;
  return inner.peek_keyword("let") || peek_item_start(inner);
}

// --- statements ----------------------------------------------------------------------

Result<void> push_block(Parser& p, SyntaxList& out) {
  HF_TRY(Syntax block, parse_block(p));
  out.push_back(std::move(block));
  return {};
}

// `let pat [: T] [= init [else { ... }]];`; inside a `$s:stmt` fragment the `;` is
// outside the group, so `semicolon` is false there.
Result<Syntax> parse_let_stmt(Parser& p, SyntaxList attrs, bool semicolon) {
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
    if (p.peek_keyword("else")) {
      SyntaxList otherwise;
      p.bump_into(otherwise);
      HF_CHECK(push_block(p, otherwise));
      children.push_back(Syntax::node(SyntaxKind::LetElse, std::move(otherwise)));
    }
  }
  if (semicolon || !p.at_end()) HF_CHECK(p.expect_punct(";", children));
  return Syntax::node(SyntaxKind::LetStmt, std::move(children));
}

// An expression statement, or a macro statement when a macro call stands alone: braced,
// or followed by `;`, or last in the block (rustc's rule; `m!().f();` is an expression).
Result<Syntax> parse_expr_or_macro_stmt(Parser& p, SyntaxList attrs) {
  HF_TRY(Syntax e, parse_stmt_expr(p, std::move(attrs)));
  if (e.is(SyntaxKind::MacroExpr) && (expr_is_block_like(e) || p.peek_punct(";") || p.at_end())) {
    SyntaxList children = std::move(e.children_mut());
    p.eat_punct(";", children);
    return Syntax::node(SyntaxKind::MacroStmt, std::move(children));
  }
  bool block_like = expr_is_block_like(e);
  SyntaxList children;
  children.push_back(std::move(e));
  if (!p.eat_punct(";", children) && !p.at_end() && !block_like) {
    return p.error_expected("`;`");
  }
  return Syntax::node(SyntaxKind::ExprStmt, std::move(children));
}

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
  p.eat_punct(";", children);
  return Syntax::node(SyntaxKind::NoneGroupStmt, std::move(children));
}

Result<Syntax> parse_stmt_in(Parser& p, bool semicolon) {
  if (p.peek_punct(";")) return Syntax::node(SyntaxKind::EmptyStmt, {p.bump()});
  if (peek_statement_group(p)) return parse_statement_group(p);
  if (peek_visibility_group_item(p)) return parse_item(p);
  Parser after_attrs = p;
  HF_TRY(SyntaxList attrs, parse_outer_attributes(after_attrs));
  if (peek_item_start(after_attrs)) return parse_item(p);
  p = after_attrs;
  if (p.peek_keyword("let")) return parse_let_stmt(p, std::move(attrs), semicolon);
  return parse_expr_or_macro_stmt(p, std::move(attrs));
}

Result<void> parse_block_contents(Parser& p, SyntaxList& out) {
  HF_TRY(SyntaxList attrs, parse_inner_attributes(p));
  for (Syntax& a : attrs) out.push_back(std::move(a));
  while (!p.at_end()) {
    HF_TRY(Syntax stmt, parse_stmt(p));
    out.push_back(std::move(stmt));
  }
  return {};
}

}  // namespace

bool peek_item_start(const Parser& p) { return peek_item_keyword(p) || peek_contextual_item(p); }

Result<Syntax> parse_stmt(Parser& p) { return parse_stmt_in(p, true); }

Result<Syntax> parse_block(Parser& p) {
  HF_TRY(Syntax group, p.parse_group(Delimiter::Brace, parse_block_contents));
  return Syntax::node(SyntaxKind::Block, {std::move(group)});
}

// --- accessors -----------------------------------------------------------------------

std::vector<const Syntax*> block_inner_attrs(const Syntax& block) {
  std::vector<const Syntax*> out;
  for (const Syntax& c : block.children().front().children()) {
    if (!c.is(SyntaxKind::Attribute)) break;
    out.push_back(&c);
  }
  return out;
}

std::vector<const Syntax*> block_statements(const Syntax& block) {
  std::vector<const Syntax*> out;
  for (const Syntax& c : block.children().front().children()) {
    if (out.empty() && c.is(SyntaxKind::Attribute)) continue;
    out.push_back(&c);
  }
  return out;
}

const Syntax* block_tail(const Syntax& block) {
  auto stmts = block_statements(block);
  if (stmts.empty()) return nullptr;
  const Syntax& last = *stmts.back();
  bool tail = (last.is(SyntaxKind::ExprStmt) || last.is(SyntaxKind::MacroStmt)) &&
              !stmt_has_semicolon(last);
  return tail ? &last : nullptr;
}

const Syntax& expr_stmt_expr(const Syntax& stmt) { return stmt.children().front(); }

bool stmt_has_semicolon(const Syntax& stmt) { return stmt.children().back().is_punct(';'); }

namespace {

// The LetStmt child after the token `text`, or null.
const Syntax* after_token(const Syntax& stmt, char punct) {
  const auto& c = stmt.children();
  for (std::size_t i = 0; i + 1 < c.size(); ++i) {
    if (c[i].is_punct(punct)) return &c[i + 1];
  }
  return nullptr;
}

}  // namespace

const Syntax& let_stmt_pattern(const Syntax& stmt) {
  const auto& c = stmt.children();
  for (std::size_t i = 0; i + 1 < c.size(); ++i) {
    if (c[i].is_ident("let")) return c[i + 1];
  }
  return c.front();
}

const Syntax* let_stmt_type(const Syntax& stmt) { return after_token(stmt, ':'); }
const Syntax* let_stmt_init(const Syntax& stmt) { return after_token(stmt, '='); }

const Syntax* let_stmt_else(const Syntax& stmt) {
  const Syntax* otherwise = stmt.child(SyntaxKind::LetElse);
  return otherwise ? &otherwise->children().back() : nullptr;
}

const Syntax& macro_stmt_call(const Syntax& stmt) { return *stmt.child(SyntaxKind::MacroCall); }

}  // namespace holdfast::syntax
