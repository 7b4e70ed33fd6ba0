// Views of expressions, and of the macro calls that every grammar area meets. Outer
// attributes of an expression are its first children (`Expr::attrs`).
#pragma once

#include <array>
#include <optional>
#include <string_view>

#include "syntax/ast/blocks.hpp"
#include "syntax/ast/common.hpp"
#include "syntax/ast/generated.hpp"

namespace holdfast::syntax::ast {

// Any expression.
class Expr : public View {
 public:
  HF_AST_FAMILY_VIEW(Expr)
  AttrList attrs() const { return leading_attrs(syntax().children()); }
};

// BinaryExpr, AssignExpr and CompoundAssignExpr: `lhs op rhs`.
class BinaryExpr : public View {
 public:
  HF_AST_FAMILY_VIEW(BinaryExpr)
  Expr lhs() const;
  Expr rhs() const;
  // The operator's text: `&&`, `=`, `+=`, ...
  std::string_view op() const;
};

// The expressions with one operand: `-x`, `&mut x`, `box x`, `x?`, `x.await`, `x as T`,
// `x.f`, `x.0.1`.
class OperandExpr : public View {
 public:
  HF_AST_FAMILY_VIEW(OperandExpr)
  Expr operand() const;
};

// `x.name`, `x.0`.
class FieldExpr : public OperandExpr {
 public:
  HF_AST_NODE_VIEW_ON(FieldExpr, FieldExpr, OperandExpr)
  // The field's name or tuple index.
  const TokenTree& name() const;
};

// `x.0.1`: two tuple indices that the lexer read as one float literal.
class TupleIndexChainExpr : public OperandExpr {
 public:
  HF_AST_NODE_VIEW_ON(TupleIndexChainExpr, TupleIndexChainExpr, OperandExpr)
  // The indices in order, `{"0", "1"}`: the inner access first.
  std::array<std::string_view, 2> indices() const;
};

class RangeExpr : public View {
 public:
  HF_AST_NODE_VIEW(RangeExpr, RangeExpr)
  Optional<Expr> start() const;
  Optional<Expr> end() const;
  bool is_inclusive() const;
};

// CallExpr and MethodCallExpr: the arguments in parentheses.
class CallLike : public View {
 public:
  HF_AST_FAMILY_VIEW(CallLike)
  // The callee of a call, the receiver of a method call.
  Expr callee() const;
  Children<Expr> args() const;
  // The method's PathSegment (its name and any turbofish); none for a CallExpr.
  Optional<PathSegment> method() const;
};

// A path as an expression, qualified paths included.
class PathExpr : public generated::PathExpr {
 public:
  HF_AST_NODE_VIEW_ON(PathExpr, PathExpr, generated::PathExpr)
};

class MacroExpr : public generated::MacroExpr {
 public:
  HF_AST_NODE_VIEW_ON(MacroExpr, MacroExpr, generated::MacroExpr)
};

class StructExprField : public generated::StructExprField {
 public:
  HF_AST_NODE_VIEW_ON(StructExprField, StructExprField, generated::StructExprField)
  // The field's name or index.
  const TokenTree& name() const;
};

class StructExpr : public generated::StructExpr {
 public:
  HF_AST_NODE_VIEW_ON(StructExpr, StructExpr, generated::StructExpr)
  Children<StructExprField> fields() const;
  // `..base` or a bare `..`, none when absent.
  const Syntax* base() const;
};

class ClosureParam : public generated::ClosureParam {
 public:
  HF_AST_NODE_VIEW_ON(ClosureParam, ClosureParam, generated::ClosureParam)
  const Syntax& pattern() const;
};

class ClosureExpr : public View {
 public:
  HF_AST_NODE_VIEW(ClosureExpr, ClosureExpr)
  Children<ClosureParam> params() const;
  // The expression after the parameters (a block when a return type is given).
  const Syntax& body() const;
  Optional<Type> return_type() const;
  bool is_move() const { return has_keyword("move"); }
  bool is_async() const { return has_keyword("async"); }
};

class MatchArm : public generated::MatchArm {
 public:
  HF_AST_NODE_VIEW_ON(MatchArm, MatchArm, generated::MatchArm)
  const Syntax& pattern() const;
  // The condition of `if guard`, none without a guard.
  Optional<Expr> guard() const;
  // The expression after `=>`; none for an arm that has no `=>`, as after a never
  // pattern (`Some(!),`); an internal error for a `=>` without a body.
  Optional<Expr> body() const;
};

class MatchExpr : public generated::MatchExpr {
 public:
  HF_AST_NODE_VIEW_ON(MatchExpr, MatchExpr, generated::MatchExpr)
};

// `if condition block [else block-or-if]`.
class IfExpr : public View {
 public:
  HF_AST_NODE_VIEW(IfExpr, IfExpr)
  Expr condition() const;
  Block block() const;
  // What follows `else`: a Block, or the IfExpr of `else if`; null when absent.
  const Syntax* else_branch() const;
};

// `let pattern = scrutinee`, in a condition.
class LetExpr : public View {
 public:
  HF_AST_NODE_VIEW(LetExpr, LetExpr)
  const Syntax& pattern() const;
  Expr scrutinee() const;
};

// A block as an expression: plain (`'a: {}` labeled), `unsafe`, `const`, `async`, `try`.
class BlockExpr : public View {
 public:
  HF_AST_FAMILY_VIEW(BlockExpr)
  Block block() const;
  // The lifetime of a labeled block, none otherwise.
  Optional<Lifetime> label() const;
};

// LoopExpr, WhileExpr and ForExpr: a block run again and again, and its label.
class LoopExpr : public View {
 public:
  HF_AST_FAMILY_VIEW(LoopExpr)
  Block block() const;
  // The lifetime of `'a: loop`, none without a label.
  Optional<Lifetime> label() const;
};

class WhileExpr : public LoopExpr {
 public:
  HF_AST_NODE_VIEW_ON(WhileExpr, WhileExpr, LoopExpr)
  Expr condition() const;
};

class ForExpr : public LoopExpr {
 public:
  HF_AST_NODE_VIEW_ON(ForExpr, ForExpr, LoopExpr)
  const Syntax& pattern() const;
  Expr iterator() const;
};

// `return`, `break`, `continue`, `yield`, `become`, `do yeet`.
class JumpExpr : public View {
 public:
  HF_AST_FAMILY_VIEW(JumpExpr)
  // The value, none when absent (always for `continue`).
  Optional<Expr> value() const;
  // The lifetime of `break 'a` and `continue 'a`, none otherwise.
  Optional<Lifetime> label() const;
};

}  // namespace holdfast::syntax::ast
