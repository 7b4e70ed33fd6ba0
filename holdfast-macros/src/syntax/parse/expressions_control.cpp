// Control flow: `if`, `match`, loops, labeled blocks, `let` in conditions.

#include "syntax/parse/attributes.hpp"
#include "syntax/parse/body_internal.hpp"
#include "syntax/parse/expressions.hpp"
#include "syntax/parse/macros.hpp"
#include "syntax/parse/patterns.hpp"
#include "syntax/parse/statements.hpp"

namespace holdfast::syntax::body {

namespace {

// Conditions of `if` and `while`: no struct literal, `let` allowed (`if let A = b && c`).
constexpr ExprMode kCondition{true, false, true};
// `match` scrutinees and `for` iterators.
constexpr ExprMode kScrutinee{true, false, false};

// Match guards end at `=>`, so a struct literal can appear (`A if x == S {} => ...`).
constexpr ExprMode kGuard{false, false, true};

Result<void> push_expr(Parser& p, ExprMode mode, SyntaxList& out) {
  HF_TRY(Syntax e, parse_expr_mode(p, mode));
  out.push_back(std::move(e));
  return {};
}

// A condition, scrutinee or iterator stands in no group of its own, so an `if`, `match`,
// `while` or `for` in one (`if if a {} {} {}`) would nest without the nesting limit
// seeing it: each counts a level.
Result<void> push_nested_expr(Parser& p, ExprMode mode, SyntaxList& out) {
  HF_NEST(p);
  return push_expr(p, mode, out);
}

// --- match ---------------------------------------------------------------------------

Result<Syntax> parse_match_guard(Parser& p) {
  SyntaxList children;
  p.bump_into(children);
  // `if let` guards are unstable but used by the standard library.
  HF_CHECK(push_expr(p, kGuard, children));
  return Syntax::node(SyntaxKind::MatchGuard, std::move(children));
}

// A never pattern `!` anywhere in `pat`.
bool contains_never_pattern(const Syntax& pat) {
  syntax::ArenaVec<const Syntax*> pending{&pat};
  while (!pending.empty()) {
    const Syntax* e = pending.back();
    pending.pop_back();
    if (e->is(SyntaxKind::NeverPat)) return true;
    for (const Syntax& c : e->children()) pending.push_back(&c);
  }
  return false;
}

// `pattern [if guard] => body [,]`: the comma is optional after a block-like body and
// after the last arm. An arm whose pattern holds a never pattern has no body.
Result<Syntax> parse_match_arm(Parser& p) {
  HF_TRY(SyntaxList children, parse_outer_attributes(p));
  HF_TRY(Syntax pat, parse_pattern(p));
  bool never = contains_never_pattern(pat);
  children.push_back(std::move(pat));
  if (p.peek_keyword("if")) {
    HF_TRY(Syntax guard, parse_match_guard(p));
    children.push_back(std::move(guard));
  }
  if (never && !p.peek_punct("=>") && (p.at_end() || p.peek_punct(","))) {
    p.eat_punct(",", children);
    return Syntax::node(SyntaxKind::MatchArm, std::move(children));
  }
  HF_CHECK(p.expect_punct("=>", children));
  HF_TRY(Syntax body, parse_stmt_expr(p, {}));
  bool block_like = expr_is_block_like(body);
  children.push_back(std::move(body));
  if (!p.eat_punct(",", children) && !p.at_end() && !block_like) {
    return p.error_expected("`,`");
  }
  return Syntax::node(SyntaxKind::MatchArm, std::move(children));
}

Result<void> parse_match_body(Parser& p, SyntaxList& out) {
  HF_TRY(SyntaxList attrs, parse_inner_attributes(p));
  for (Syntax& a : attrs) out.push_back(std::move(a));
  while (!p.at_end()) {
    HF_TRY(Syntax arm, parse_match_arm(p));
    out.push_back(std::move(arm));
  }
  return {};
}

// --- loops ---------------------------------------------------------------------------

// `loop`, `while` or `for` after an optional label already in `children`.
Result<Syntax> parse_loop(Parser& p, SyntaxList children) {
  if (p.eat_keyword("loop", children)) {
    HF_CHECK(push_block(p, children));
    return Syntax::node(SyntaxKind::LoopExpr, std::move(children));
  }
  if (p.eat_keyword("while", children)) {
    HF_CHECK(push_nested_expr(p, kCondition, children));
    HF_CHECK(push_block(p, children));
    return Syntax::node(SyntaxKind::WhileExpr, std::move(children));
  }
  HF_CHECK(p.expect_keyword("for", children));
  HF_TRY(Syntax pat, parse_pattern(p));
  children.push_back(std::move(pat));
  HF_CHECK(p.expect_keyword("in", children));
  HF_CHECK(push_nested_expr(p, kScrutinee, children));
  HF_CHECK(push_block(p, children));
  return Syntax::node(SyntaxKind::ForExpr, std::move(children));
}

Result<Syntax> parse_label(Parser& p) {
  SyntaxList children;
  HF_TRY(Syntax lifetime, parse_lifetime(p));
  children.push_back(std::move(lifetime));
  HF_CHECK(p.expect_punct(":", children));
  return Syntax::node(SyntaxKind::Label, std::move(children));
}

}  // namespace

// `if a {} else if b {} else {}`: each `else if` link's IfExpr is the last child of the
// link before it. The links are parsed in a loop and joined from the last one, so that a
// long chain, which nests nothing in the source, is no nesting here either.
Result<Syntax> parse_if(Parser& p) {
  ArenaVec<SyntaxList> links;
  for (bool more = true; more;) {
    SyntaxList children;
    p.bump_into(children);
    HF_CHECK(push_nested_expr(p, kCondition, children));
    HF_CHECK(push_block(p, children));
    bool otherwise = p.eat_keyword("else", children);
    more = otherwise && p.peek_keyword("if");
    if (otherwise && !more) HF_CHECK(push_block(p, children));
    links.push_back(std::move(children));
  }
  Syntax chain = Syntax::node(SyntaxKind::IfExpr, std::move(links.back()));
  for (std::size_t i = links.size() - 1; i-- > 0;) {
    links[i].push_back(std::move(chain));
    chain = Syntax::node(SyntaxKind::IfExpr, std::move(links[i]));
  }
  return chain;
}

Result<Syntax> parse_match(Parser& p) {
  SyntaxList children;
  p.bump_into(children);
  HF_CHECK(push_nested_expr(p, kScrutinee, children));
  HF_TRY(Syntax body, p.parse_group(Delimiter::Brace, parse_match_body));
  children.push_back(std::move(body));
  return Syntax::node(SyntaxKind::MatchExpr, std::move(children));
}

Result<Syntax> parse_match_arms_after(Parser& p, SyntaxList children) {
  p.bump_into(children);
  HF_TRY(Syntax body, p.parse_group(Delimiter::Brace, parse_match_body));
  children.push_back(std::move(body));
  return Syntax::node(SyntaxKind::MatchExpr, std::move(children));
}

Result<Syntax> parse_loop_or_labeled(Parser& p) {
  SyntaxList children;
  if (p.peek_lifetime()) {
    HF_TRY(Syntax label, parse_label(p));
    children.push_back(std::move(label));
    if (p.peek_group(Delimiter::Brace)) {
      HF_CHECK(push_block(p, children));
      return Syntax::node(SyntaxKind::BlockExpr, std::move(children));
    }
    if (!p.peek_keyword("loop") && !p.peek_keyword("while") && !p.peek_keyword("for")) {
      return p.error_expected("`loop`, `while`, `for` or a block after a label");
    }
  }
  return parse_loop(p, std::move(children));
}

// The scrutinee binds tighter than `&&` and `||`: `let A = b && c` is `(let A = b) && c`.
Result<Syntax> parse_let_expr(Parser& p, ExprMode mode) {
  SyntaxList children;
  p.bump_into(children);
  HF_TRY(Syntax pat, parse_pattern(p));
  children.push_back(std::move(pat));
  HF_CHECK(p.expect_punct("=", children));
  HF_TRY(Syntax scrutinee,
         parse_expr_prec(p, Prec::Compare, ExprMode{mode.no_struct, false, false}));
  children.push_back(std::move(scrutinee));
  return Syntax::node(SyntaxKind::LetExpr, std::move(children));
}

}  // namespace holdfast::syntax::body
