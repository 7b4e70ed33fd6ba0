// The free accessors of expression nodes.
#include "syntax/ast/expressions.hpp"
#include "syntax/parse/checked.hpp"
#include "syntax/parse/expressions.hpp"

namespace holdfast::syntax {

// Each accessor reads the shape its kind has when parsed; on a tree that lacks it (an
// edited or hand-built one) the lookups below are internal errors, never undefined
// behaviour.
namespace {

using checked::missing;
using checked::node_of;
using checked::nodes_of;

const Syntax* first_of(const Syntax& e, SyntaxKind kind) { return e.child(kind); }

// Ends in `missing` instead of a return, so `missing` must not return: callers use the reference
// without a check.
const Syntax& required(const Syntax& e, SyntaxKind kind) {
  if (const Syntax* c = e.child(kind)) return *c;
  missing(e, kind_name(kind));
}

// Searches from the back and skips tokens, so trailing punctuation doesn't hide the last node;
// null when the children are all tokens or there are none.
const Syntax* last_node(const Syntax& e) {
  for (auto it = e.children().rbegin(); it != e.children().rend(); ++it) {
    if (it->is_node()) return &*it;
  }
  return nullptr;
}

using checked::last_child;

// The last child itself has to be a token. Unlike `last_node`, this doesn't search further back,
// so a node in last place is an error.
const TokenTree& last_token(const Syntax& e, std::string_view what) {
  const Syntax& last = last_child(e, what);
  if (!last.is_token()) missing(e, what);
  return last.token();
}

using ast::has_keyword;

// The first child node that is an expression, after `skip` such nodes.
const Syntax* expr_child(const Syntax& e, std::size_t skip = 0) {
  for (const Syntax& c : e.children()) {
    // `skip` goes down only at expressions, because `&&` doesn't reach it for other children. With
    // `skip` 1 the first expression compares 1 with 0 and is passed over, and the second compares
    // 0 with 0 and is returned.
    if (is_expr(c) && skip-- == 0) return &c;
  }
  return nullptr;
}

const Syntax& required_expr(const Syntax& e, std::string_view what) {
  if (const Syntax* c = expr_child(e)) return *c;
  missing(e, what);
}

// The child after the attributes at `index`.
const Syntax& part(const Syntax& e, std::size_t index, std::string_view what) {
  // The index counts tokens as well as nodes: in `let P = e`, 0 is the keyword `let` and 1 is the
  // pattern.
  std::vector<const Syntax*> parts = expr_parts(e);
  if (index >= parts.size()) missing(e, what);
  return *parts[index];
}

}  // namespace

// Decides in `parse_match_arm` whether the comma after an arm's body may be left out. A kind added
// here changes which arms parse without one. Async blocks and struct literals are not listed,
// although they end in a brace.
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
    // The delimiter of the call decides: `m! {}` is block-like, `m!()` and `m![]` are not.
    case SyntaxKind::MacroExpr:
      return ast::MacroCall(macro_expr_call(e)).group().is_group(Delimiter::Brace);
    default: return false;
  }
}

// The pointers refer to the children of `e` itself, so they hold only while `e` lives and its
// child list is unchanged.
std::vector<const Syntax*> expr_attrs(const Syntax& e) {
  std::vector<const Syntax*> out;
  for (const Syntax& c : e.children()) {
    if (!c.is(SyntaxKind::Attribute)) break;
    out.push_back(&c);
  }
  return out;
}

std::vector<const Syntax*> expr_parts(const Syntax& e) {
  std::vector<const Syntax*> out;
  for (const Syntax& c : e.children()) {
    // Only leading attributes are dropped: once `out` holds a child, a later attribute would be
    // kept and would count in the indices that `part` uses.
    if (out.empty() && c.is(SyntaxKind::Attribute)) continue;
    out.push_back(&c);
  }
  return out;
}

const Syntax& binary_lhs(const Syntax& e) { return ast::BinaryExpr(e).lhs().syntax(); }
const Syntax& binary_rhs(const Syntax& e) { return ast::BinaryExpr(e).rhs().syntax(); }
std::string binary_op(const Syntax& e) { return ast::BinaryExpr(e).op(); }

const Syntax& operand_of(const Syntax& e) { return ast::OperandExpr(e).operand().syntax(); }

const Syntax* range_start(const Syntax& e) { return node_of(ast::RangeExpr(e).start()); }
const Syntax* range_end(const Syntax& e) { return node_of(ast::RangeExpr(e).end()); }
bool range_is_inclusive(const Syntax& e) { return ast::RangeExpr(e).is_inclusive(); }

const Syntax& call_callee(const Syntax& e) { return ast::CallLike(e).callee().syntax(); }
std::vector<const Syntax*> call_args(const Syntax& e) { return nodes_of(ast::CallLike(e).args()); }
// For a method call the receiver stands in the callee's place, so this reads the same child as
// `call_callee`.
const Syntax& method_call_receiver(const Syntax& e) { return ast::CallLike(e).callee().syntax(); }

const Syntax& method_call_segment(const Syntax& e) {
  auto method = ast::CallLike(e).method();
  // A plain call such as `f(x)` has no method. This check has to come before the dereference
  // below, which needs a value.
  if (!method) ast::misuse(kind_name(e.kind()), "a method");
  return method->syntax();
}

const TokenTree& method_call_name(const Syntax& e) {
  return ast::PathSegment(method_call_segment(e)).ident();
}

const TokenTree& field_expr_name(const Syntax& e) { return last_token(e, "a field name"); }

// `t.0.1` reaches the parser with `0.1` as one float literal. The text is split at its dot, here
// into "0" and "1", so the result has two entries, outermost access last.
std::vector<std::string> tuple_index_chain(const Syntax& e) {
  const std::string& text = last_token(e, "tuple indices").text();
  std::size_t dot = text.find('.');
  if (dot == std::string::npos) missing(e, "two tuple indices");
  return {text.substr(0, dot), text.substr(dot + 1)};
}

const Syntax& path_expr_path(const Syntax& e) { return required(e, SyntaxKind::Path); }
const Syntax& macro_expr_call(const Syntax& e) { return required(e, SyntaxKind::MacroCall); }

const Syntax& struct_expr_path(const Syntax& e) { return ast::StructExpr(e).path().syntax(); }
std::vector<const Syntax*> struct_expr_fields(const Syntax& e) {
  return nodes_of(ast::StructExpr(e).fields());
}
const Syntax* struct_expr_base(const Syntax& e) { return ast::StructExpr(e).base(); }
const TokenTree& struct_field_name(const Syntax& field) {
  return ast::StructExprField(field).name();
}
// A pointer, since the shorthand `S { x }` is parsed without a value child.
const Syntax* struct_field_value(const Syntax& field) {
  return node_of(ast::StructExprField(field).value());
}

std::vector<const Syntax*> closure_params(const Syntax& e) {
  return nodes_of(ast::ClosureExpr(e).params());
}
const Syntax& closure_body(const Syntax& e) { return ast::ClosureExpr(e).body(); }
const Syntax* closure_return_type(const Syntax& e) {
  return node_of(ast::ClosureExpr(e).return_type());
}
bool closure_is_move(const Syntax& e) { return ast::ClosureExpr(e).is_move(); }
bool closure_is_async(const Syntax& e) { return ast::ClosureExpr(e).is_async(); }
const Syntax& closure_param_pattern(const Syntax& param) {
  return ast::ClosureParam(param).pattern();
}
const Syntax* closure_param_type(const Syntax& param) {
  return node_of(ast::ClosureParam(param).ty());
}

// The condition is parsed before the block and any `else` branch, so the first expression child is
// the condition even when an `else if` adds another IfExpr behind it.
const Syntax& condition_of(const Syntax& e) { return required_expr(e, "a condition"); }

const Syntax& block_of(const Syntax& e) { return required(e, SyntaxKind::Block); }

// In `if a {} else {}` the last node is the second block, and in an `else if` chain it is the next
// IfExpr. Without an `else` the last node is the `if`'s own block, and the result is null.
const Syntax* if_else(const Syntax& e) {
  const Syntax* last = last_node(e);
  // Compares addresses, not kinds: an `else` block is a Block too, and only its identity tells it
  // from the block of the `if`.
  if (!last || last == &block_of(e)) return nullptr;
  return last;
}

const Syntax& match_scrutinee(const Syntax& e) { return ast::MatchExpr(e).scrutinee().syntax(); }
std::vector<const Syntax*> match_arms(const Syntax& e) {
  return nodes_of(ast::MatchExpr(e).arms());
}
const Syntax& arm_pattern(const Syntax& arm) { return ast::MatchArm(arm).pattern(); }
const Syntax* arm_guard(const Syntax& arm) { return node_of(ast::MatchArm(arm).guard()); }
// A pointer, because `parse_match_arm` accepts an arm with no body when its pattern holds a never
// pattern.
const Syntax* arm_body(const Syntax& arm) { return node_of(ast::MatchArm(arm).body()); }

// Takes the child right after the `for` keyword, whatever its kind. A label before the keyword is
// passed over, so `'a: for x in y {}` gives `x`.
const Syntax& for_pattern(const Syntax& e) {
  bool after_for = false;
  for (const Syntax& c : e.children()) {
    if (after_for) return c;
    after_for = c.is_ident("for");
  }
  missing(e, "a pattern");
}

// The pattern comes before the iterator among the children, so this relies on `is_expr` being
// false for the pattern's node.
const Syntax& for_iterator(const Syntax& e) { return required_expr(e, "an iterator"); }

// `parse_let_expr` stores the keyword, the pattern, `=` and the scrutinee in that order, which
// makes the pattern part 1 and the scrutinee the last child.
const Syntax& let_expr_pattern(const Syntax& e) { return part(e, 1, "a pattern"); }
const Syntax& let_expr_scrutinee(const Syntax& e) { return last_child(e, "a scrutinee"); }

// A value can only be the last child. `break 'a` ends in its label and `return` in its keyword, so
// both give null, while `break 'a x` gives `x`.
const Syntax* jump_value(const Syntax& e) {
  if (e.children().empty()) return nullptr;
  const Syntax& last = e.children().back();
  return is_expr(last) ? &last : nullptr;
}

// Loops and labeled blocks hold a Label node, which includes the colon; `break` and `continue`
// hold a bare lifetime. Both shapes are tried, and null means there is no label.
const Syntax* label_of(const Syntax& e) {
  if (const Syntax* label = first_of(e, SyntaxKind::Label)) return label;
  return first_of(e, SyntaxKind::Lifetime);
}

}  // namespace holdfast::syntax
