/*
 * Reads the parts of expression nodes out of a syntax tree: operands, names, blocks, labels,
 * patterns. The can_cast functions settle which node kinds a view accepts, and the accessors then
 * find a part among the node's children by its position or its kind. The helpers at the top do the
 * positional lookups, stepping over outer attributes where the first part is wanted. A part that
 * may be left out comes back as none or null, while a missing part that the form requires ends in
 * misuse(), which must not return. Nothing here changes the tree.
 */
#include "syntax/ast/expressions.hpp"

#include "syntax/kind_families.hpp"
#include "syntax/text.hpp"

namespace holdfast::syntax::ast {

namespace {

// The children after the outer attributes.
SyntaxSlice parts(const Syntax& e) {
  // The slice starts where the attributes end and points into the node's own child list, so it
  // must not be used after that list changes.
  AttrList attrs = leading_attrs(e.children());
  const SyntaxList& c = e.children();
  return SyntaxSlice(attrs.slice().end(), c.data() + c.size());
}

const Syntax& first_part(const Syntax& e, std::string_view what) {
  SyntaxSlice p = parts(e);
  if (p.empty()) misuse(kind_name(e.kind()), what);
  return p[0];
}

// Checks the cast before making the view; `owner` serves only to name the enclosing node's kind in
// the error.
Expr as_expr(const Syntax& e, const Syntax& owner, std::string_view what) {
  if (!Expr::can_cast(e)) misuse(kind_name(owner.kind()), what);
  return Expr(e);
}

// Searches from the back, so an earlier group with the same delimiter is not taken for the wanted
// one.
const Syntax& last_group(const Syntax& e, Delimiter delimiter, std::string_view what) {
  const SyntaxList& c = e.children();
  for (auto it = c.rbegin(); it != c.rend(); ++it) {
    if (it->is_group(delimiter)) return *it;
  }
  misuse(kind_name(e.kind()), what);
}

const Syntax& last_child(const Syntax& e, std::string_view what) {
  if (e.children().empty()) misuse(kind_name(e.kind()), what);
  return e.children().back();
}

const Syntax& first_after_attrs(const Syntax& e, std::string_view what) {
  return first_part(e, what);
}

// The Lifetime of a Label child, for labeled loops and blocks.
Optional<Lifetime> label_lifetime(const Syntax& e) {
  const Syntax* label = e.child(SyntaxKind::Label);
  if (!label) return std::nullopt;
  const Syntax* lifetime = label->child(SyntaxKind::Lifetime);
  if (!lifetime) misuse("Label", "a Lifetime");
  return Lifetime(*lifetime);
}

}  // namespace

bool Expr::can_cast(const Syntax& s) { return is_expr(s); }

bool BinaryExpr::can_cast(const Syntax& s) {
  return s.is(SyntaxKind::BinaryExpr) || s.is(SyntaxKind::AssignExpr) ||
         s.is(SyntaxKind::CompoundAssignExpr);
}

// An attribute written before the whole expression goes on its left operand, so the parts
// start with the left operand.
Expr BinaryExpr::lhs() const {
  return as_expr(first_part(syntax(), "a left operand"), syntax(), "a left operand");
}

Expr BinaryExpr::rhs() const {
  return as_expr(last_child(syntax(), "a right operand"), syntax(), "a right operand");
}

// Joins the punctuation tokens among the direct children, so `a <<= b` gives `<<=` from three
// tokens. Punctuation inside an operand node is not reached.
std::string_view BinaryExpr::op() const {
  TextBuilder op;
  for (const Syntax& part : parts(syntax())) {
    if (part.is_token() && part.token().is_punct()) op.append(part.token().punct_char());
  }
  return op.view();
}

// A prefix form added here also needs a case in operand(), whose default takes the first part as
// the operand.
bool OperandExpr::can_cast(const Syntax& s) {
  switch (s.kind()) {
    case SyntaxKind::UnaryExpr:
    case SyntaxKind::RefExpr:
    case SyntaxKind::BoxExpr:
    case SyntaxKind::TryExpr:
    case SyntaxKind::AwaitExpr:
    case SyntaxKind::CastExpr:
    case SyntaxKind::FieldExpr:
    case SyntaxKind::TupleIndexChainExpr: return true;
    default: return false;
  }
}

Expr OperandExpr::operand() const {
  // Prefix forms end with their operand; postfix forms start with it.
  switch (kind()) {
    // In `&mut x` the operand follows both `&` and `mut`, so it is found from the end.
    case SyntaxKind::UnaryExpr:
    case SyntaxKind::RefExpr:
    case SyntaxKind::BoxExpr:
      return as_expr(last_child(syntax(), "an operand"), syntax(), "an operand");
    default: return as_expr(first_part(syntax(), "an operand"), syntax(), "an operand");
  }
}

// The first direct token that is not punctuation, which passes over the `.`; for `t.0` it is the
// literal `0`. Child nodes are not entered, so in `a.b.c` the names inside `a.b` do not count.
const TokenTree& FieldExpr::name() const {
  for (const Syntax& c : syntax().children()) {
    if (c.is_token() && !c.token().is_punct()) return c.token();
  }
  misuse("FieldExpr", "a field name");
}

// The two indices of `t.0.1` sit in one literal, `0.1`, which is split at its dot into `0` and
// `1`. Only the first literal is looked at; one without a dot is an error.
std::array<std::string_view, 2> TupleIndexChainExpr::indices() const {
  for (const Syntax& c : syntax().children()) {
    if (!c.is_token() || !c.token().is_literal()) continue;
    std::string_view text = c.token().text();
    std::size_t dot = text.find('.');
    if (dot == std::string_view::npos) break;
    return {text.substr(0, dot), text.substr(dot + 1)};
  }
  misuse("TupleIndexChainExpr", "two tuple indices");
}

// In `..b` the first part is punctuation, not an expression, so there is no start.
Optional<Expr> RangeExpr::start() const {
  SyntaxSlice p = parts(syntax());
  if (p.empty() || !Expr::can_cast(p[0])) return std::nullopt;
  return Expr(p[0]);
}

Optional<Expr> RangeExpr::end() const {
  SyntaxSlice p = parts(syntax());
  // With fewer than two parts there is no end; this also keeps `p.size() - 1` from wrapping on an
  // empty slice. In `a..` the last part is punctuation, which gives none.
  if (p.size() < 2 || !Expr::can_cast(p[p.size() - 1])) return std::nullopt;
  return Expr(p[p.size() - 1]);
}

bool RangeExpr::is_inclusive() const {
  for (const Syntax& part : parts(syntax())) {
    if (part.is_punct('=')) return true;
  }
  return false;
}

bool CallLike::can_cast(const Syntax& s) {
  return s.is(SyntaxKind::CallExpr) || s.is(SyntaxKind::MethodCallExpr);
}

// For a method call the first part is the receiver: `x` in `x.f(1)`.
Expr CallLike::callee() const {
  return as_expr(first_part(syntax(), "a callee"), syntax(), "a callee");
}

// The range points into the group's child list without copying it, so changing that list
// invalidates it.
Children<Expr> CallLike::args() const {
  const SyntaxList& c = last_group(syntax(), Delimiter::Parenthesis, "arguments").children();
  return Children<Expr>(c.data(), c.data() + c.size());
}

Optional<PathSegment> CallLike::method() const {
  // A plain call has no method name, so it must leave before required(), which treats a missing
  // PathSegment as an error.
  if (!syntax().is(SyntaxKind::MethodCallExpr)) return std::nullopt;
  return PathSegment(required(SyntaxKind::PathSegment, "MethodCallExpr", "a PathSegment"));
}

// The first direct token is the name, so attribute nodes ahead of it are passed over.
const TokenTree& StructExprField::name() const {
  for (const Syntax& c : syntax().children()) {
    if (c.is_token()) return c.token();
  }
  misuse("StructExprField", "a name");
}

// The range spans everything between the braces, including the StructBase that base() looks up.
Children<StructExprField> StructExpr::fields() const {
  const SyntaxList& c = braces().children();
  return Children<StructExprField>(c.data(), c.data() + c.size());
}

const Syntax* StructExpr::base() const { return braces().child(SyntaxKind::StructBase); }

const Syntax& ClosureParam::pattern() const { return first_after_attrs(syntax(), "a pattern"); }

Children<ClosureParam> ClosureExpr::params() const {
  const SyntaxList& c =
      required(SyntaxKind::ClosureParams, "ClosureExpr", "ClosureParams").children();
  return Children<ClosureParam>(c.data(), c.data() + c.size());
}

// Returned as plain syntax, without a check that the last child is an expression.
const Syntax& ClosureExpr::body() const { return last_child(syntax(), "a body"); }

Optional<Type> ClosureExpr::return_type() const {
  const Syntax* ret = syntax().child(SyntaxKind::ReturnType);
  if (!ret) return std::nullopt;
  // Passes over the children that are not types, such as the `->`.
  for (const Syntax& c : ret->children()) {
    if (Type::can_cast(c)) return Type(c);
  }
  misuse("ReturnType", "a type");
}

const Syntax& MatchArm::pattern() const { return first_after_attrs(syntax(), "a pattern"); }

Optional<Expr> MatchArm::guard() const {
  const Syntax* guard = syntax().child(SyntaxKind::MatchGuard);
  if (!guard) return std::nullopt;
  for (const Syntax& c : guard->children()) {
    if (Expr::can_cast(c)) return Expr(c);
  }
  misuse("MatchGuard", "a condition");
}

Expr IfExpr::condition() const { return required_view<Expr>("IfExpr", "a condition"); }

Block IfExpr::block() const { return Block(required(SyntaxKind::Block, "IfExpr", "a Block")); }

const Syntax* IfExpr::else_branch() const {
  bool after_else = false;
  for (const Syntax& c : syntax().children()) {
    // Tested before the flag is updated, so the child returned is the one right after `else`, not
    // `else` itself. For `if a {} else if b {}` that is the nested `if`.
    if (after_else) return &c;
    after_else = c.is_ident("else");
  }
  if (after_else) misuse("IfExpr", "a branch after `else`");
  return nullptr;
}

const Syntax& LetExpr::pattern() const {
  return required_view<Pat>("LetExpr", "a pattern").syntax();
}

Expr LetExpr::scrutinee() const { return required_view<Expr>("LetExpr", "a scrutinee"); }

bool BlockExpr::can_cast(const Syntax& s) {
  switch (s.kind()) {
    case SyntaxKind::BlockExpr:
    case SyntaxKind::UnsafeBlockExpr:
    case SyntaxKind::ConstBlockExpr:
    case SyntaxKind::AsyncBlockExpr:
    case SyntaxKind::TryBlockExpr: return true;
    default: return false;
  }
}

// Several kinds share this view, so the error takes its name from the node's actual kind.
Block BlockExpr::block() const {
  return Block(required(SyntaxKind::Block, kind_name(kind()), "a Block"));
}

Optional<Lifetime> BlockExpr::label() const { return label_lifetime(syntax()); }

bool LoopExpr::can_cast(const Syntax& s) {
  return s.is(SyntaxKind::LoopExpr) || s.is(SyntaxKind::WhileExpr) || s.is(SyntaxKind::ForExpr);
}

Block LoopExpr::block() const {
  return Block(required(SyntaxKind::Block, kind_name(kind()), "a Block"));
}

Optional<Lifetime> LoopExpr::label() const { return label_lifetime(syntax()); }

Expr WhileExpr::condition() const { return required_view<Expr>("WhileExpr", "a condition"); }

const Syntax& ForExpr::pattern() const {
  return required_view<Pat>("ForExpr", "a pattern").syntax();
}

Expr ForExpr::iterator() const { return required_view<Expr>("ForExpr", "an iterator"); }

bool JumpExpr::can_cast(const Syntax& s) {
  switch (s.kind()) {
    case SyntaxKind::ReturnExpr:
    case SyntaxKind::BreakExpr:
    case SyntaxKind::ContinueExpr:
    case SyntaxKind::YieldExpr:
    case SyntaxKind::BecomeExpr:
    case SyntaxKind::YeetExpr: return true;
    default: return false;
  }
}

// `break 'a x` has both a value and a label; a bare `return` has neither.
Optional<Expr> JumpExpr::value() const { return optional_view<Expr>(); }

Optional<Lifetime> JumpExpr::label() const { return optional_view<Lifetime>(); }

// Expressions count only once the arrow has been passed. The `>` in a guard such as `if a > b`
// lies inside the MatchGuard node, so it is not mistaken for the arrow. An arm without an arrow
// has no body and gives none, but an arrow with no expression after it is an error.
Optional<Expr> MatchArm::body() const {
  bool after_arrow = false;
  for (const Syntax& c : syntax().children()) {
    if (after_arrow && Expr::can_cast(c)) return Expr(c);
    after_arrow = after_arrow || c.is_punct('>');  // the end of `=>`
  }
  if (after_arrow) misuse("MatchArm", "a body after `=>`");
  return std::nullopt;
}

}  // namespace holdfast::syntax::ast
