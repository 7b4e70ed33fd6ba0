// The operands that binary and postfix operators apply to: literals, paths, struct
// literals, macro calls, groups, blocks, closures, jumps.
#include "syntax/parse/attributes.hpp"
#include "syntax/parse/body_internal.hpp"
#include "syntax/parse/expressions.hpp"
#include "syntax/parse/generics.hpp"
#include "syntax/parse/macros.hpp"
#include "syntax/parse/paths.hpp"
#include "syntax/parse/patterns.hpp"
#include "syntax/parse/statements.hpp"
#include "syntax/parse/types.hpp"
#include "syntax/text.hpp"

namespace holdfast::syntax::body {

namespace {

// Consumes one token without a check, so the caller must already have seen that it is there.
Syntax single(SyntaxKind kind, Parser& p) { return Syntax::node(kind, p.bump()); }

// --- groups --------------------------------------------------------------------------

Result<void> parse_expr_list(Parser& p, SyntaxList& out) {
  return parse_comma_separated(p, out, [](Parser& q) { return parse_expr(q); });
}

// `()` and `(a, b)` are tuples, `(a,)` too; `(a)` is parenthesised.
Result<Syntax> parse_paren_or_tuple(Parser& p) {
  HF_TRY(Syntax group, p.parse_group(Delimiter::Parenthesis, parse_expr_list));
  // Commas are kept as children, so the count tells the forms apart: `(a)` has one child, `(a,)`
  // two and `()` none. It is read before the group is moved into the node.
  bool paren = group.children().size() == 1;
  return Syntax::node(paren ? SyntaxKind::ParenExpr : SyntaxKind::TupleExpr, std::move(group));
}

// `[a, b]`, or `[value; count]`.
Result<void> parse_array_contents(Parser& p, SyntaxList& out) {
  if (p.at_end()) return {};
  HF_TRY(Syntax first, parse_expr(p));
  out.push_back(std::move(first));
  // The first element has to be parsed before the form is known: a `;` after it makes this a
  // repeat, with the count as its third child.
  if (p.eat_punct(";", out)) {
    HF_TRY(Syntax count, parse_expr(p));
    out.push_back(std::move(count));
    return {};
  }
  if (p.at_end()) return {};
  // The first element's comma is taken here, and the shared list parser reads the rest. For `[a,]`
  // that rest is empty, which is accepted just as it is for `()`.
  HF_CHECK(p.expect_punct(",", out));
  return parse_expr_list(p, out);
}

Result<Syntax> parse_array(Parser& p) {
  HF_TRY(Syntax group, p.parse_group(Delimiter::Bracket, parse_array_contents));
  const SyntaxList& c = group.children();
  // The size alone is not enough: `[a, b]` also has three children, with a comma in the middle
  // where `[v; n]` has the semicolon.
  bool repeat = c.size() == 3 && c[1].is_punct(';');
  return Syntax::node(repeat ? SyntaxKind::ArrayRepeatExpr : SyntaxKind::ArrayExpr,
                      std::move(group));
}

// --- struct literals -----------------------------------------------------------------

// `name: value`, `0: value`, or the shorthand `name`, after the field's attributes.
Result<Syntax> parse_struct_expr_field(Parser& p, SyntaxList attrs) {
  SyntaxList children = std::move(attrs);
  const TokenTree* t = p.peek();
  bool index = t && t->is_literal();
  if (index) {
    p.bump_into(children);
  } else {
    HF_CHECK(p.expect_ident(children));
  }
  if (p.eat_punct(":", children)) {
    HF_TRY(Syntax value, parse_expr(p));
    children.push_back(std::move(value));
  } else if (index) {
    // An index has no shorthand: `S { x }` stands for a field and a variable of that name, but `S
    // { 0 }` names no value and is an error.
    return p.error_expected("`:`");
  }
  return Syntax::node(SyntaxKind::StructExprField, std::move(children));
}

// `..base`, or a bare `..` (default field values).
Result<Syntax> parse_struct_base(Parser& p, SyntaxList attrs) {
  SyntaxList children = std::move(attrs);
  // The result is ignored because parse_struct_expr_body has already seen the `..`.
  p.eat_punct("..", children);
  if (!p.at_end()) {
    HF_TRY(Syntax base, parse_expr(p));
    children.push_back(std::move(base));
  }
  return Syntax::node(SyntaxKind::StructBase, std::move(children));
}

Result<void> parse_struct_expr_body(Parser& p, SyntaxList& out) {
  while (!p.at_end()) {
    // Attributes are read before it is known whether a field or the base follows, so they are
    // handed to whichever parser takes over and become the first children of its node.
    HF_TRY(SyntaxList attrs, parse_outer_attributes(p));
    if (p.peek_punct("..") && !p.peek_punct("..=")) {
      HF_TRY(Syntax base, parse_struct_base(p, std::move(attrs)));
      out.push_back(std::move(base));
      // The base ends the literal, so the loop is left at once and no comma or further field is
      // read after it.
      return {};
    }
    HF_TRY(Syntax field, parse_struct_expr_field(p, std::move(attrs)));
    out.push_back(std::move(field));
    // A field at the end of the group needs no comma; between two fields one is required.
    if (p.at_end()) break;
    HF_CHECK(p.expect_punct(",", out));
  }
  return {};
}

Result<Syntax> parse_struct_expr(Parser& p, Syntax path) {
  SyntaxList children;
  children.push_back(std::move(path));
  HF_TRY(Syntax body, p.parse_group(Delimiter::Brace, parse_struct_expr_body));
  children.push_back(std::move(body));
  return Syntax::node(SyntaxKind::StructExpr, std::move(children));
}

// --- paths and macros ----------------------------------------------------------------

// After a path: a macro call `path!(...)` or a struct literal `path { ... }` where one may
// start, or the path itself.
Result<Syntax> parse_after_path(Parser& p, Syntax path, ExprMode mode) {
  // The macro test comes first and ignores the mode, so `m! { .. }` stays a macro call even in a
  // condition, where a struct literal is ruled out.
  if (peek_macro_bang(p)) {
    HF_TRY(Syntax call, parse_macro_call_after_path(p, std::move(path)));
    return Syntax::node(SyntaxKind::MacroExpr, std::move(call));
  }
  // With no_struct set the brace is left unread: in `if a { }` the path `a` ends here and the
  // braces become the body of the `if`.
  if (!mode.no_struct && p.peek_group(Delimiter::Brace)) {
    return parse_struct_expr(p, std::move(path));
  }
  return Syntax::node(SyntaxKind::PathExpr, std::move(path));
}

Result<Syntax> parse_path_start(Parser& p, ExprMode mode) {
  HF_TRY(Syntax path, parse_path(p, PathStyle::Expr));
  return parse_after_path(p, std::move(path), mode);
}

// An invisible group from a macro_rules fragment is one operand, whatever its contents'
// precedence. A `$p:path` fragment can still start a longer path or name a struct
// literal's type: the contents are parsed once, as an expression, and a plain path among
// them becomes the start of the path.
Result<Syntax> parse_none_group(Parser& p, ExprMode mode) {
  // The lookahead has to happen before the group is consumed: offset 0 is the group itself and
  // offset 1 the token after it.
  bool extends_path =
      p.peek_punct("::", 1) || (!mode.no_struct && p.peek_group(Delimiter::Brace, 1));
  HF_TRY(Syntax e, parse_expr_group(p));
  if (!extends_path) return e;
  Syntax& group = e.children_mut().front();
  std::optional<Syntax> path = path_in_fragment_group(group);
  // The contents were no plain path, so the fragment stands as a finished operand and the tokens
  // after it are left to the caller.
  if (!path) return e;
  // The path takes the place of the expression inside the group, and the group then becomes the
  // first piece of a longer path. With `$p` as `a::b`, the input `$p::c` continues as a path and
  // `$p { x: 1 }` goes on to a struct literal. The group is moved out of `e` below, so `e` must
  // not be used after that.
  group.children_mut().front() = std::move(*path);
  SyntaxList start;
  start.push_back(std::move(group));
  HF_TRY(Syntax whole, parse_path_rest(p, PathStyle::Expr, std::move(start)));
  return parse_after_path(p, std::move(whole), mode);
}

// `builtin # name(...)`: compiler built-ins such as `offset_of`, kept unparsed.
Result<Syntax> parse_builtin(Parser& p) {
  SyntaxList children;
  // These two bumps take `builtin` and `#`, which parse_atom has already checked; the name and the
  // parenthesised group are checked here.
  p.bump_into(children);
  p.bump_into(children);
  HF_CHECK(p.expect_ident(children));
  if (!p.peek_group(Delimiter::Parenthesis)) return p.error_expected("`(`");
  p.bump_into(children);
  return Syntax::node(SyntaxKind::BuiltinExpr, std::move(children));
}

// --- closures ------------------------------------------------------------------------

Result<Syntax> parse_closure_param(Parser& p) {
  HF_TRY(SyntaxList children, parse_outer_attributes(p));
  // Alternatives are not allowed at the top level of a parameter, because a `|` there closes the
  // list.
  HF_TRY(Syntax pat, parse_pattern_no_alt(p));
  children.push_back(std::move(pat));
  if (p.eat_punct(":", children)) {
    HF_TRY(Syntax type, parse_type(p));
    children.push_back(std::move(type));
  }
  return Syntax::node(SyntaxKind::ClosureParam, std::move(children));
}

// `|a, b: T|`, or `||` for none.
Result<Syntax> parse_closure_params(Parser& p) {
  SyntaxList children;
  if (p.eat_punct("||", children)) {
    return Syntax::node(SyntaxKind::ClosureParams, std::move(children));
  }
  HF_CHECK(p.expect_punct("|", children));
  // Testing for the closing bar at the start of each round also allows a trailing comma, as in
  // `|a, b,|`.
  while (!p.peek_punct("|")) {
    HF_TRY(Syntax param, parse_closure_param(p));
    children.push_back(std::move(param));
    if (!p.eat_punct(",", children)) break;
  }
  HF_CHECK(p.expect_punct("|", children));
  return Syntax::node(SyntaxKind::ClosureParams, std::move(children));
}

// `[for<'a>] [const] [static] [async] [move] |params| [-> T] body`; with a return type
// the body must be a block.
Result<Syntax> parse_closure(Parser& p, ExprMode mode) {
  // A body may be another closure with no delimiter between them, as in `|a| |b| a + b`, so the
  // recursion is counted as nesting.
  HF_NEST(p);
  SyntaxList children;
  if (p.peek_keyword("for")) {
    HF_TRY(Syntax binder, parse_for_lifetimes(p));
    children.push_back(std::move(binder));
  }
  // The qualifiers are taken in this fixed order, while peek_closure_after_prefix skips them in
  // any order. `move async |x| x` therefore gets this far and then fails where the parameters
  // should start.
  p.eat_keyword("const", children);
  p.eat_keyword("static", children);
  p.eat_keyword("async", children);
  p.eat_keyword("move", children);
  HF_TRY(Syntax params, parse_closure_params(p));
  children.push_back(std::move(params));
  if (p.peek_punct("->")) {
    HF_CHECK(parse_optional_return_type(p, children, true));
    if (!peek_block(p)) return p.error_expected("`{`");
    HF_TRY(Syntax block, parse_block(p));
    // Wrapped as a BlockExpr, so that the body is an expression node with or without a return
    // type.
    children.push_back(Syntax::node(SyntaxKind::BlockExpr, std::move(block)));
  } else {
    HF_TRY(Syntax body, parse_expr_mode(p, mode.plain()));
    children.push_back(std::move(body));
  }
  return Syntax::node(SyntaxKind::ClosureExpr, std::move(children));
}

// After `const`, `static`, `async`, `move` and `for<..>`: a closure's parameters follow.
bool peek_closure_after_prefix(const Parser& p, std::size_t n) {
  // Starts at offset `n` and steps over the prefix without consuming anything: for `async move |x|
  // x` from 0 it stops at offset 2 and finds the bar.
  while (p.peek_keyword("const", n) || p.peek_keyword("static", n) || p.peek_keyword("async", n) ||
         p.peek_keyword("move", n)) {
    ++n;
  }
  return p.peek_punct("|", n);
}

// --- blocks with a keyword -----------------------------------------------------------

// `keyword [move] { ... }`: `unsafe`, `const`, `async`, `try` blocks.
Result<Syntax> parse_keyword_block(Parser& p, SyntaxKind kind) {
  SyntaxList children;
  // The callers have looked ahead to the block, so the keyword is taken unchecked.
  p.bump_into(children);
  if (kind == SyntaxKind::AsyncBlockExpr) p.eat_keyword("move", children);
  HF_TRY(Syntax block, parse_block(p));
  children.push_back(std::move(block));
  return Syntax::node(kind, std::move(children));
}

Result<Syntax> parse_plain_block(Parser& p) {
  HF_TRY(Syntax block, parse_block(p));
  return Syntax::node(SyntaxKind::BlockExpr, std::move(block));
}

// --- jumps ---------------------------------------------------------------------------

// `return`, `yield`, `become`, `break`, `do yeet`: the keyword, `break`'s label, an optional value
// that extends as far as an expression can.
Result<Syntax> parse_jump(Parser& p, ExprMode mode, SyntaxKind kind) {
  HF_NEST(p);
  SyntaxList children;
  p.bump_into(children);
  if (kind == SyntaxKind::YeetExpr) p.bump_into(children);
  bool labeled = kind == SyntaxKind::BreakExpr || kind == SyntaxKind::ContinueExpr;
  if (labeled && p.peek_lifetime() && !p.peek_punct(":", p.lifetime_trees())) {
    HF_TRY(Syntax label, parse_lifetime(p));
    children.push_back(std::move(label));
  }
  if (kind != SyntaxKind::ContinueExpr && can_begin_expr(p, mode)) {
    HF_TRY(Syntax value, parse_expr_mode(p, mode.plain()));
    children.push_back(std::move(value));
  }
  return Syntax::node(kind, std::move(children));
}

// --- keywords ------------------------------------------------------------------------

Result<Syntax> parse_keyword_atom(Parser& p, ExprMode mode) {
  const TokenTree& t = *p.peek();
  std::string_view k = t.text();
  if (k == "true" || k == "false") return single(SyntaxKind::LitExpr, p);
  if (k == "self" || k == "Self" || k == "super" || k == "crate") {
    return parse_path_start(p, mode);
  }
  if (k == "if") return parse_if(p);
  if (k == "match") return parse_match(p);
  if (k == "loop" || k == "while") return parse_loop_or_labeled(p);
  if (k == "for") {
    if (p.peek_punct("<", 1)) return parse_closure(p, mode);
    return parse_loop_or_labeled(p);
  }
  if (k == "let") {
    if (mode.allow_let) return parse_let_expr(p, mode);
    return Error::at(t.span(), "expected an expression, found `let` statement");
  }
  if (k == "unsafe" && peek_block(p, 1)) {
    return parse_keyword_block(p, SyntaxKind::UnsafeBlockExpr);
  }
  if (k == "const" && peek_block(p, 1)) {
    return parse_keyword_block(p, SyntaxKind::ConstBlockExpr);
  }
  // Edition 2015's `try { field: .. }` and `async { field: .. }` are struct literals; a
  // lone name is a block's value (`async { x }`).
  if (is_edition_keyword(k) && !mode.no_struct && p.peek_group(Delimiter::Brace, 1) &&
      p.peek(1)->stream().size() > 1 && starts_struct_fields(p.peek(1)->stream())) {
    return parse_path_start(p, mode);
  }
  if (k == "try" && peek_block(p, 1)) {
    return parse_keyword_block(p, SyntaxKind::TryBlockExpr);
  }
  if (k == "async" && (peek_block(p, 1) || (p.peek_keyword("move", 1) && peek_block(p, 2)))) {
    return parse_keyword_block(p, SyntaxKind::AsyncBlockExpr);
  }
  if ((k == "const" || k == "static" || k == "async" || k == "move") &&
      peek_closure_after_prefix(p, 0)) {
    return parse_closure(p, mode);
  }
  if (k == "return") return parse_jump(p, mode, SyntaxKind::ReturnExpr);
  if (k == "break") return parse_jump(p, mode, SyntaxKind::BreakExpr);
  if (k == "continue") return parse_jump(p, mode, SyntaxKind::ContinueExpr);
  if (k == "yield") return parse_jump(p, mode, SyntaxKind::YieldExpr);
  if (k == "become") return parse_jump(p, mode, SyntaxKind::BecomeExpr);
  if (k == "do" && p.peek_keyword("yeet", 1)) return parse_jump(p, mode, SyntaxKind::YeetExpr);
  // Edition 2015's `try!(..)`, or a variable named `async`.
  if (is_edition_keyword(k)) return parse_path_start(p, mode);
  return Error::at(t.span(), cat({"expected an expression, found keyword `", t.text(), "`"}));
}

}  // namespace

Result<Syntax> parse_atom(Parser& p, ExprMode mode) {
  const TokenTree* t = p.peek();
  if (!t) return p.error_expected("an expression");
  // Before the groups: a `$lt:lifetime` fragment's group labels a loop or block.
  if (p.peek_lifetime()) return parse_loop_or_labeled(p);
  switch (t->kind()) {
    case TokenKind::Literal: return single(SyntaxKind::LitExpr, p);
    case TokenKind::Group:
      switch (t->delimiter()) {
        case Delimiter::Parenthesis: return parse_paren_or_tuple(p);
        case Delimiter::Bracket: return parse_array(p);
        case Delimiter::Brace: return parse_plain_block(p);
        case Delimiter::None: return parse_none_group(p, mode);
      }
      break;
    case TokenKind::Ident:
      if (t->is_ident("_")) return single(SyntaxKind::UnderscoreExpr, p);
      if (t->is_ident("builtin") && p.peek_punct("#", 1)) return parse_builtin(p);
      if (!t->raw() && is_keyword(t->text())) return parse_keyword_atom(p, mode);
      return parse_path_start(p, mode);
    case TokenKind::Punct:
      if (p.peek_punct("|")) return parse_closure(p, mode);
      if (p.peek_punct("::") || p.peek_punct("<")) return parse_path_start(p, mode);
      break;
  }
  return p.error_expected("an expression");
}

}  // namespace holdfast::syntax::body
