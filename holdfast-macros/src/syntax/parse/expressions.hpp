// Expressions, with precedence and associativity.
#pragma once

#include <vector>

#include "syntax/kind_families.hpp"
#include "syntax/parse/parser.hpp"

namespace holdfast::syntax {

Result<Syntax> parse_expr(Parser& p);
// The expression of an expression statement or a match arm body: a block-like expression
// at its start (`if`, `match`, a block, a loop, `m!{}`) ends it, so `if a {} -1` stops
// before `-1`; `attrs` were parsed by the caller and go on the first operand.
Result<Syntax> parse_stmt_expr(Parser& p, SyntaxList attrs);
// The invisible group of an `$e:expr` fragment at the cursor, as one NoneGroupExpr operand:
// nothing after the group belongs to it.
Result<Syntax> parse_expr_group(Parser& p);

// --- kinds ---------------------------------------------------------------------------
// Ends a statement without `;`: `if`, `match`, loops, blocks (plain, labeled, `unsafe`,
// `const`, `try`), and macro calls in braces.
bool expr_is_block_like(const Syntax& e);
// The outer attributes at the front of an expression.
std::vector<const Syntax*> expr_attrs(const Syntax& e);
// The children after the attributes: what each accessor below indexes.
std::vector<const Syntax*> expr_parts(const Syntax& e);

// --- operators -----------------------------------------------------------------------
// BinaryExpr, AssignExpr, CompoundAssignExpr: the operands and the operator's text
// (`&&`, `+=`, ...).
const Syntax& binary_lhs(const Syntax& e);
const Syntax& binary_rhs(const Syntax& e);
std::string binary_op(const Syntax& e);
// UnaryExpr, RefExpr, BoxExpr, TryExpr, AwaitExpr, CastExpr, FieldExpr: the operand.
const Syntax& operand_of(const Syntax& e);
// RangeExpr: the bounds, null when absent, and whether it is `..=`.
const Syntax* range_start(const Syntax& e);
const Syntax* range_end(const Syntax& e);
bool range_is_inclusive(const Syntax& e);

// --- calls and members ---------------------------------------------------------------
// CallExpr: the callee; CallExpr and MethodCallExpr: the arguments in order.
const Syntax& call_callee(const Syntax& e);
std::vector<const Syntax*> call_args(const Syntax& e);
// MethodCallExpr: the receiver, the method's name, its PathSegment (with any turbofish).
const Syntax& method_call_receiver(const Syntax& e);
const TokenTree& method_call_name(const Syntax& e);
const Syntax& method_call_segment(const Syntax& e);
// FieldExpr: the field's name or tuple index token.
const TokenTree& field_expr_name(const Syntax& e);
// TupleIndexChainExpr: the indices of `x.0.1`, outermost last ({"0", "1"}).
std::vector<std::string> tuple_index_chain(const Syntax& e);
// PathExpr: the Path. MacroExpr: the MacroCall.
const Syntax& path_expr_path(const Syntax& e);
const Syntax& macro_expr_call(const Syntax& e);

// --- struct literals -----------------------------------------------------------------
// StructExpr: the Path, the fields
// (StructExprField nodes) and the `..base` (StructBase), null when absent.
const Syntax& struct_expr_path(const Syntax& e);
std::vector<const Syntax*> struct_expr_fields(const Syntax& e);
const Syntax* struct_expr_base(const Syntax& e);
// StructExprField: the name (identifier or index) and the value, null for a shorthand.
const TokenTree& struct_field_name(const Syntax& field);
const Syntax* struct_field_value(const Syntax& field);

// --- closures ------------------------------------------------------------------------
// ClosureExpr: the ClosureParam nodes, the body, the return type (null when absent), and
// its `move`/`async` keywords.
std::vector<const Syntax*> closure_params(const Syntax& e);
const Syntax& closure_body(const Syntax& e);
const Syntax* closure_return_type(const Syntax& e);
bool closure_is_move(const Syntax& e);
bool closure_is_async(const Syntax& e);
// ClosureParam: the pattern and the type, null when absent.
const Syntax& closure_param_pattern(const Syntax& param);
const Syntax* closure_param_type(const Syntax& param);

// --- control flow --------------------------------------------------------------------
// IfExpr, WhileExpr: the condition; IfExpr, WhileExpr, LoopExpr, ForExpr, BlockExpr and
// the `unsafe`/`const`/`async`/`try` blocks: the Block.
const Syntax& condition_of(const Syntax& e);
const Syntax& block_of(const Syntax& e);
// IfExpr: the `else` branch (a Block or an IfExpr), null when absent.
const Syntax* if_else(const Syntax& e);
// MatchExpr (prefix or postfix): the scrutinee and the MatchArm nodes.
const Syntax& match_scrutinee(const Syntax& e);
std::vector<const Syntax*> match_arms(const Syntax& e);
// MatchArm: the pattern, the guard's condition (null when absent) and the body (null for
// an arm without `=>`, as after a never pattern: `Some(!),`).
const Syntax& arm_pattern(const Syntax& arm);
const Syntax* arm_guard(const Syntax& arm);
const Syntax* arm_body(const Syntax& arm);
// ForExpr: the pattern and the iterator. LetExpr: the pattern and the scrutinee.
const Syntax& for_pattern(const Syntax& e);
const Syntax& for_iterator(const Syntax& e);
const Syntax& let_expr_pattern(const Syntax& e);
const Syntax& let_expr_scrutinee(const Syntax& e);
// ReturnExpr, BreakExpr, YieldExpr, BecomeExpr, YeetExpr: the value, null when absent.
const Syntax* jump_value(const Syntax& e);
// The Label of a labeled loop or block, the Lifetime of `break 'a`/`continue 'a`; null
// when absent.
const Syntax* label_of(const Syntax& e);

}  // namespace holdfast::syntax
