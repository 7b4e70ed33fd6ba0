// Precedence climbing over binary operators, prefix and postfix operators.
#include "syntax/parse/expressions.hpp"

#include <optional>
#include <string_view>

#include "syntax/ast/expressions.hpp"
#include "syntax/parse/attributes.hpp"
#include "syntax/parse/body_internal.hpp"
#include "syntax/parse/paths.hpp"
#include "syntax/parse/types.hpp"
#include "syntax/text.hpp"

namespace holdfast::syntax {

namespace body {

namespace {

// A binary operator at the cursor: how many punctuation tokens spell it (0 for `as`), its
// strength and the node it builds.
struct BinaryOp {
  std::size_t tokens;
  Prec prec;
  SyntaxKind kind;
};

struct OpSpelling {
  std::string_view text;
  Prec prec;
  SyntaxKind kind;
};

// Longest spellings first, so that `<<=` wins over `<<` and `<`.
constexpr OpSpelling kBinaryOps[] = {
    {"<<=", Prec::Assign, SyntaxKind::CompoundAssignExpr},
    {">>=", Prec::Assign, SyntaxKind::CompoundAssignExpr},
    {"..=", Prec::Range, SyntaxKind::RangeExpr},
    {"&&", Prec::And, SyntaxKind::BinaryExpr},
    {"||", Prec::Or, SyntaxKind::BinaryExpr},
    {"==", Prec::Compare, SyntaxKind::BinaryExpr},
    {"!=", Prec::Compare, SyntaxKind::BinaryExpr},
    {"<=", Prec::Compare, SyntaxKind::BinaryExpr},
    {">=", Prec::Compare, SyntaxKind::BinaryExpr},
    {"<<", Prec::Shift, SyntaxKind::BinaryExpr},
    {">>", Prec::Shift, SyntaxKind::BinaryExpr},
    {"+=", Prec::Assign, SyntaxKind::CompoundAssignExpr},
    {"-=", Prec::Assign, SyntaxKind::CompoundAssignExpr},
    {"*=", Prec::Assign, SyntaxKind::CompoundAssignExpr},
    {"/=", Prec::Assign, SyntaxKind::CompoundAssignExpr},
    {"%=", Prec::Assign, SyntaxKind::CompoundAssignExpr},
    {"^=", Prec::Assign, SyntaxKind::CompoundAssignExpr},
    {"&=", Prec::Assign, SyntaxKind::CompoundAssignExpr},
    {"|=", Prec::Assign, SyntaxKind::CompoundAssignExpr},
    {"..", Prec::Range, SyntaxKind::RangeExpr},
    {"=", Prec::Assign, SyntaxKind::AssignExpr},
    {"<", Prec::Compare, SyntaxKind::BinaryExpr},
    {">", Prec::Compare, SyntaxKind::BinaryExpr},
    {"+", Prec::Sum, SyntaxKind::BinaryExpr},
    {"-", Prec::Sum, SyntaxKind::BinaryExpr},
    {"*", Prec::Product, SyntaxKind::BinaryExpr},
    {"/", Prec::Product, SyntaxKind::BinaryExpr},
    {"%", Prec::Product, SyntaxKind::BinaryExpr},
    {"&", Prec::BitAnd, SyntaxKind::BinaryExpr},
    {"|", Prec::BitOr, SyntaxKind::BinaryExpr},
    {"^", Prec::BitXor, SyntaxKind::BinaryExpr},
};

// Multi-character punctuation that is not an operator and must not be read as a shorter
// one (`...` is not `..` then `.`; `=>` ends a match arm; `->` a closure's parameters).
constexpr std::string_view kNotOperators[] = {"...", "=>", "->", "::"};

std::optional<BinaryOp> peek_binary_op(const Parser& p) {
  if (p.peek_keyword("as")) return BinaryOp{0, Prec::Cast, SyntaxKind::CastExpr};
  for (std::string_view text : kNotOperators) {
    if (p.peek_punct(text)) return std::nullopt;
  }
  for (const OpSpelling& op : kBinaryOps) {
    if (p.peek_punct(op.text)) return BinaryOp{op.text.size(), op.prec, op.kind};
  }
  return std::nullopt;
}

bool peek_range_op(const Parser& p) {
  return (p.peek_punct("..=") || p.peek_punct("..")) && !p.peek_punct("...");
}

// `..` or `..=` into `out`.
void bump_range_op(Parser& p, SyntaxList& out) {
  if (!p.eat_punct("..=", out)) p.eat_punct("..", out);
}

// The end of a range is optional after `..`: `a..` ends where no expression can start.
// After `..=` it is not, as in rustc: an inclusive range needs an end.
bool can_begin_range_end(const Parser& p, ExprMode mode) { return can_begin_expr(p, mode); }

// `out` ends with the range operator.
Result<Syntax> parse_range_end(Parser& p, ExprMode mode, SyntaxList& out) {
  bool inclusive = out.back().is_punct('=');
  if (!can_begin_range_end(p, mode)) {
    if (inclusive) return p.error_expected("an expression");
    return Syntax::node(SyntaxKind::RangeExpr);
  }
  HF_TRY(Syntax end, parse_expr_prec(p, next_stronger(Prec::Range), mode.plain()));
  out.push_back(std::move(end));
  return Syntax::node(SyntaxKind::RangeExpr);
}

// `..`, `..end`, `..=end` where an operand starts.
Result<Syntax> parse_prefix_range(Parser& p, ExprMode mode, SyntaxList attrs) {
  HF_NEST(p);
  SyntaxList children = std::move(attrs);
  bump_range_op(p, children);
  HF_CHECK(parse_range_end(p, mode, children));
  return Syntax::node(SyntaxKind::RangeExpr, std::move(children));
}

// The right operand of a right-associative operator, one level deeper: `a = b = c = ...`
// recurses once per operator.
Result<Syntax> parse_nested_operand(Parser& p, Prec min, ExprMode mode) {
  HF_NEST(p);
  return parse_expr_prec(p, min, mode);
}

Error chained_comparison(const Parser& p) {
  return Error::at(p.next_span(), "comparison operators cannot be chained");
}

// The operator at the cursor and its right operand, applied to `lhs`.
Result<Syntax> apply_binary_op(Parser& p, Syntax lhs, BinaryOp op, ExprMode mode) {
  SyntaxList children;
  children.push_back(std::move(lhs));
  if (op.kind == SyntaxKind::CastExpr) {
    p.bump_into(children);
    HF_TRY(Syntax type, parse_type_no_plus(p));
    children.push_back(std::move(type));
    return Syntax::node(SyntaxKind::CastExpr, std::move(children));
  }
  for (std::size_t i = 0; i < op.tokens; ++i) p.bump_into(children);
  if (op.kind == SyntaxKind::RangeExpr) {
    HF_CHECK(parse_range_end(p, mode, children));
    if (peek_range_op(p)) return p.error_unexpected();
    return Syntax::node(SyntaxKind::RangeExpr, std::move(children));
  }
  // Assignments group to the right, so their right operands nest; every other operator
  // groups to the left, and its right operand binds more strongly, which bounds how deep
  // that operand can recurse without a group.
  bool right_assoc = op.prec == Prec::Assign;
  Prec rhs_min = right_assoc ? Prec::Assign : next_stronger(op.prec);
  ExprMode rhs_mode = op.prec == Prec::And ? mode.operand() : mode.plain();
  HF_TRY(Syntax rhs, right_assoc ? parse_nested_operand(p, rhs_min, rhs_mode)
                                 : parse_expr_prec(p, rhs_min, rhs_mode));
  children.push_back(std::move(rhs));
  if (op.prec == Prec::Compare) {
    if (auto next = peek_binary_op(p); next && next->prec == Prec::Compare) {
      return chained_comparison(p);
    }
  }
  return Syntax::node(op.kind, std::move(children));
}

// Applies the operators at least as strong as `min` to `lhs`. Each application makes the
// tree one level deeper on the left, but not the source: `a + b + ... + z` is a loop here,
// as long as the chain is, and every walk over trees has its own stack.
Result<Syntax> climb(Parser& p, Syntax lhs, Prec min, ExprMode mode) {
  for (std::optional<BinaryOp> op = peek_binary_op(p); op && op->prec >= min;
       op = peek_binary_op(p)) {
    HF_TRY(lhs, apply_binary_op(p, std::move(lhs), *op, mode));
  }
  return lhs;
}

// --- prefix and postfix operators -----------------------------------------------------

Result<Syntax> parse_prefixed(Parser& p, ExprMode mode);

// The operand of a prefix operator, with any outer attributes of its own, which rustc's
// parser takes before every operand: `&mut #[inline] |x| x`.
Result<Syntax> parse_prefix_operand(Parser& p, ExprMode mode) {
  HF_TRY(SyntaxList attrs, parse_outer_attributes(p));
  HF_TRY(Syntax operand, parse_prefixed(p, mode));
  if (attrs.empty()) return operand;
  return with_attrs(std::move(attrs), std::move(operand));
}

// `&`, `&mut`, `&raw const`, `&raw mut`, `&pin const`, `&pin mut`; each `&` of `&&` is its
// own reference.
Result<Syntax> parse_reference(Parser& p, ExprMode mode) {
  SyntaxList children;
  p.bump_into(children);
  if (p.peek_keyword("raw") && (p.peek_keyword("const", 1) || p.peek_keyword("mut", 1))) {
    p.bump_into(children);
    p.bump_into(children);
  } else if (!eat_pin_modifier(p, children)) {
    p.eat_keyword("mut", children);
  }
  HF_TRY(Syntax operand, parse_prefix_operand(p, mode));
  children.push_back(std::move(operand));
  return Syntax::node(SyntaxKind::RefExpr, std::move(children));
}

Result<Syntax> parse_prefix_op(Parser& p, ExprMode mode, SyntaxKind kind) {
  SyntaxList children;
  p.bump_into(children);
  HF_TRY(Syntax operand, parse_prefix_operand(p, mode));
  children.push_back(std::move(operand));
  return Syntax::node(kind, std::move(children));
}

bool is_digit_or_underscore(char c, bool hex) {
  bool letter = hex && ((c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'));
  return (c >= '0' && c <= '9') || c == '_' || letter;
}

std::size_t skip_number_digits(std::string_view s, std::size_t i, bool hex) {
  while (i < s.size() && is_digit_or_underscore(s[i], hex)) ++i;
  return i;
}

// Where a number literal's suffix starts, as rustc's lexer scans it: the digits in the
// base, for decimals a fraction and an exponent, then any suffix (`u8`, `f32`).
std::size_t number_suffix_start(std::string_view s) {
  if (s.size() > 1 && s[0] == '0' && (s[1] == 'b' || s[1] == 'o' || s[1] == 'x')) {
    return skip_number_digits(s, 2, s[1] == 'x');
  }
  std::size_t i = skip_number_digits(s, 0, false);
  if (i < s.size() && s[i] == '.') i = skip_number_digits(s, i + 1, false);
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    std::size_t exponent = i + 1;
    if (exponent < s.size() && (s[exponent] == '+' || s[exponent] == '-')) ++exponent;
    i = skip_number_digits(s, exponent, false);
  }
  return i;
}

// A number literal after `receiver .` as rustc's parser reads it. It splits a float
// literal at its dots: `x.0.1` arrives as `x` `.` `0.1`, `x.0. 1` as `x` `.` `0.` `1`.
// Names that no type can have (`0x1`, `1e2`) are the type checker's to refuse, as in rustc.
enum class DotNumber {
  Field,         // `0`, `0x1`, `1e2`
  FieldThenDot,  // `0.`: a field, and the dot before the next suffix
  TwoFields,     // `0.1`, `0.1e2`
  Suffixed,      // `0u8`, `0.1f32`
  Unsplittable,  // `1e+2`: the sign splits it into no field names
};

DotNumber classify_dot_number(std::string_view text) {
  std::string_view body = text.substr(0, number_suffix_start(text));
  if (body.size() < text.size()) return DotNumber::Suffixed;
  if (body.find_first_of("+-") != std::string_view::npos) return DotNumber::Unsplittable;
  std::size_t dot = body.find('.');
  if (dot == std::string_view::npos) return DotNumber::Field;
  return dot + 1 == body.size() ? DotNumber::FieldThenDot : DotNumber::TwoFields;
}

bool peek_number(const Parser& p) {
  const TokenTree* t = p.peek();
  return t && t->is_literal() && !t->text().empty() && t->text()[0] >= '0' && t->text()[0] <= '9';
}

Result<void> parse_call_args(Parser& p, SyntaxList& out) {
  return parse_comma_separated(p, out, [](Parser& q) { return parse_expr(q); });
}

// After `receiver .`: `await`, a field, a tuple index, or a method call. A float literal
// `0.` is a field that keeps the next suffix's dot: that suffix's node follows the field's
// with no dot of its own, so the tree prints back the tokens as they came.
Result<Syntax> parse_dot_suffix(Parser& p, SyntaxList children) {
  while (peek_number(p)) {
    const TokenTree& t = *p.peek();
    switch (classify_dot_number(t.text())) {
      case DotNumber::Field:
        p.bump_into(children);
        return Syntax::node(SyntaxKind::FieldExpr, std::move(children));
      case DotNumber::TwoFields:
        p.bump_into(children);
        return Syntax::node(SyntaxKind::TupleIndexChainExpr, std::move(children));
      case DotNumber::FieldThenDot: {
        p.bump_into(children);
        Syntax field = Syntax::node(SyntaxKind::FieldExpr, std::move(children));
        children = SyntaxList{};
        children.push_back(std::move(field));
        break;
      }
      case DotNumber::Suffixed: return Error::at(t.span(), "suffixes on a tuple index are invalid");
      case DotNumber::Unsplittable:
        return Error::at(t.span(), cat({"unexpected token: `", t.text(), "`"}));
    }
  }
  if (p.peek_keyword("await")) {
    p.bump_into(children);
    return Syntax::node(SyntaxKind::AwaitExpr, std::move(children));
  }
  if (p.peek_keyword("match") && p.peek_group(Delimiter::Brace, 1)) {
    return parse_match_arms_after(p, std::move(children));
  }
  if (!p.peek_ident()) {
    SyntaxList ignored;
    HF_CHECK(p.expect_ident(ignored));
  }
  if (p.peek_group(Delimiter::Parenthesis, 1) || p.peek_punct("::", 1)) {
    HF_TRY(Syntax segment, parse_path_segment(p, PathStyle::Expr));
    children.push_back(std::move(segment));
    HF_TRY(Syntax args, p.parse_group(Delimiter::Parenthesis, parse_call_args));
    children.push_back(std::move(args));
    return Syntax::node(SyntaxKind::MethodCallExpr, std::move(children));
  }
  p.bump_into(children);
  return Syntax::node(SyntaxKind::FieldExpr, std::move(children));
}

Result<void> parse_index(Parser& p, SyntaxList& out) {
  HF_TRY(Syntax index, parse_expr(p));
  out.push_back(std::move(index));
  return {};
}

// One postfix operator applied to `e`: `?`, `.suffix`, a call or an index.
Result<Syntax> apply_postfix_op(Parser& p, Syntax e) {
  SyntaxList children;
  children.push_back(std::move(e));
  if (p.peek_punct("?")) {
    p.bump_into(children);
    return Syntax::node(SyntaxKind::TryExpr, std::move(children));
  }
  if (p.peek_punct(".")) {
    p.bump_into(children);
    return parse_dot_suffix(p, std::move(children));
  }
  bool call = p.peek_group(Delimiter::Parenthesis);
  HF_TRY(Syntax group, call ? p.parse_group(Delimiter::Parenthesis, parse_call_args)
                            : p.parse_group(Delimiter::Bracket, parse_index));
  children.push_back(std::move(group));
  return Syntax::node(call ? SyntaxKind::CallExpr : SyntaxKind::IndexExpr, std::move(children));
}

// At the start of a statement a block-like expression takes only `.` and `?`, as in rustc:
// `match x {}.f()` continues, `{ f } (1)` is two statements.
bool peek_postfix_op(const Parser& p, const Syntax& e, ExprMode mode) {
  bool complete = mode.stmt && expr_is_block_like(e);
  return p.peek_punct("?") || (p.peek_punct(".") && !p.peek_punct("..")) ||
         (!complete && (p.peek_group(Delimiter::Parenthesis) || p.peek_group(Delimiter::Bracket)));
}

// The postfix operators after an atom, each one level deeper on the left of the tree, in a
// loop as `climb` applies binary operators.
Result<Syntax> parse_postfix(Parser& p, Syntax e, ExprMode mode) {
  while (peek_postfix_op(p, e, mode)) {
    HF_TRY(e, apply_postfix_op(p, std::move(e)));
    mode = mode.plain();
  }
  return e;
}

// Prefix operators bind tighter than any binary operator and looser than postfix ones:
// `-x.f()` is `-(x.f())`, `-x as u8` is `(-x) as u8`.
Result<Syntax> parse_prefixed(Parser& p, ExprMode mode) {
  bool prefix = p.peek_punct("-") || p.peek_punct("!") || p.peek_punct("*") || p.peek_punct("&") ||
                p.peek_keyword("box");
  if (prefix) {
    HF_NEST(p);
    ExprMode inner = mode.plain();
    if (p.peek_punct("&")) return parse_reference(p, inner);
    if (p.peek_keyword("box")) return parse_prefix_op(p, inner, SyntaxKind::BoxExpr);
    return parse_prefix_op(p, inner, SyntaxKind::UnaryExpr);
  }
  HF_TRY(Syntax atom, parse_atom(p, mode));
  return parse_postfix(p, std::move(atom), mode);
}

}  // namespace

Result<Syntax> parse_expr_prec(Parser& p, Prec min, ExprMode mode, SyntaxList attrs) {
  HF_TRY(SyntaxList more, parse_outer_attributes(p));
  for (Syntax& a : more) attrs.push_back(std::move(a));
  // A range without a start takes no operator after it: `..a..b` is an error.
  if (peek_range_op(p)) return parse_prefix_range(p, mode, std::move(attrs));
  HF_TRY(Syntax lhs, parse_prefixed(p, mode));
  if (!attrs.empty()) lhs = with_attrs(std::move(attrs), std::move(lhs));
  if (mode.stmt && expr_is_block_like(lhs)) return lhs;
  return climb(p, std::move(lhs), min, mode.operand());
}

Syntax with_attrs(SyntaxList attrs, Syntax node) {
  SyntaxList& children = node.children_mut();
  children.splice(children.begin(), std::move(attrs));
  return node;
}

bool expr_is_block_like(const Syntax& e) {
  switch (e.kind()) {
    case SyntaxKind::IfExpr:
    case SyntaxKind::MatchExpr:
    case SyntaxKind::BlockExpr:
    case SyntaxKind::UnsafeBlockExpr:
    case SyntaxKind::ConstBlockExpr:
    case SyntaxKind::TryBlockExpr:
    case SyntaxKind::LoopExpr:
    case SyntaxKind::WhileExpr:
    case SyntaxKind::ForExpr: return true;
    case SyntaxKind::MacroExpr: return ast::MacroExpr(e).call().group().is_group(Delimiter::Brace);
    default: return false;
  }
}

bool peek_literal(const Parser& p, std::size_t n) {
  const TokenTree* t = p.peek(n);
  return t && (t->is_literal() || t->is_ident("true") || t->is_ident("false"));
}

bool peek_value_path_start(const Parser& p) {
  return !p.peek_keyword("_") && peek_path_start(p, true);
}

// Reads only nodes the parser has just built from the group (one child each for the
// NoneGroup kinds), so unlike the views it does not check their shapes.
std::optional<Syntax> path_in_fragment_group(Syntax& group) {
  if (group.children().size() != 1) return std::nullopt;
  Syntax& inner = group.children_mut().front();
  if (inner.is(SyntaxKind::NoneGroupExpr) || inner.is(SyntaxKind::NoneGroupPat)) {
    Syntax& nested = inner.children_mut().front();
    std::optional<Syntax> path = path_in_fragment_group(nested);
    if (!path) return std::nullopt;
    nested.children_mut().front() = std::move(*path);
    return Syntax::node(SyntaxKind::Path, std::move(nested));
  }
  if (inner.children().size() != 1) return std::nullopt;
  Syntax& only = inner.children_mut().front();
  if (inner.is(SyntaxKind::PathExpr) || inner.is(SyntaxKind::PathPat)) return std::move(only);
  if (inner.is(SyntaxKind::IdentPat)) {
    return Syntax::node(SyntaxKind::Path, Syntax::node(SyntaxKind::PathSegment, std::move(only)));
  }
  return std::nullopt;
}

bool peek_macro_bang(const Parser& p) {
  if (!p.peek_punct("!") || p.peek_punct("!=")) return false;
  const TokenTree* g = p.peek(1);
  return g && g->is_group() && g->delimiter() != Delimiter::None;
}

bool can_begin_expr(const Parser& p, ExprMode mode) {
  const TokenTree* t = p.peek();
  if (!t) return false;
  switch (t->kind()) {
    case TokenKind::Literal: return true;
    case TokenKind::Group: return !(t->is_group(Delimiter::Brace) && mode.no_struct);
    case TokenKind::Ident: {
      if (t->raw() || !is_keyword(t->text()) || is_edition_keyword(t->text())) return true;
      static constexpr std::string_view kExprKeywords[] = {
          "true",     "false", "self",   "Self",  "super", "crate", "if",     "match",  "loop",
          "while",    "for",   "unsafe", "const", "async", "move",  "static", "return", "break",
          "continue", "yield", "become", "box",   "let",   "try",   "do"};
      for (std::string_view k : kExprKeywords) {
        if (t->text() == k) return true;
      }
      return false;
    }
    case TokenKind::Punct: break;
  }
  for (char c : std::string_view("-!*&|<#")) {
    if (t->is_punct(c)) return true;
  }
  return p.peek_punct("..") || p.peek_punct("::") || p.peek_lifetime();
}

}  // namespace body

bool starts_struct_fields(TokenSpan braced) {
  if (braced.size() == 1) return braced[0].is_ident();
  if (braced.empty()) return false;
  const TokenTree& first = braced[0];
  const TokenTree& second = braced[1];
  if (first.is_punct('.') && first.joint() && second.is_punct('.')) return true;
  if ((first.is_ident("ref") || first.is_ident("mut")) && second.is_ident()) return true;
  if (!first.is_ident() && !first.is_literal()) return false;
  if (second.is_punct(',')) return true;
  return second.is_punct(':') && !(second.joint() && braced.size() > 2 && braced[2].is_punct(':'));
}

using body::ExprMode;

Result<Syntax> parse_expr(Parser& p) { return body::parse_expr_mode(p, ExprMode{}); }

Result<Syntax> parse_stmt_expr(Parser& p, SyntaxList attrs) {
  return body::parse_expr_prec(p, body::Prec::Assign, ExprMode{false, true, false},
                               std::move(attrs));
}

Result<Syntax> parse_expr_group(Parser& p) {
  HF_TRY(Syntax group,
         p.parse_group(Delimiter::None, [](Parser& inner, SyntaxList& out) -> Result<void> {
           HF_TRY(Syntax e, parse_expr(inner));
           out.push_back(std::move(e));
           return {};
         }));
  return Syntax::node(SyntaxKind::NoneGroupExpr, std::move(group));
}

}  // namespace holdfast::syntax
