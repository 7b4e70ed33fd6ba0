// The free accessors of expression nodes.
#include "syntax/ast/view.hpp"
#include "syntax/parse/expressions.hpp"
#include "syntax/parse/macros.hpp"
#include "syntax/parse/paths.hpp"
#include "syntax/parse/types.hpp"

namespace holdfast::syntax {

// Each accessor reads the shape its kind has when parsed; on a tree that lacks it (an
// edited or hand-built one) the lookups below are internal errors, never undefined
// behaviour.
namespace {

bool is_separator(const Syntax& s) { return s.is_punct(','); }

[[noreturn]] void missing(const Syntax& e, std::string_view what) {
  ast::misuse(kind_name(e.kind()), what);
}

// The elements of a group element, without the separating commas.
std::vector<const Syntax*> group_elements(const Syntax& group) {
  std::vector<const Syntax*> out;
  for (const Syntax& c : group.children()) {
    if (!is_separator(c)) out.push_back(&c);
  }
  return out;
}

const Syntax* first_of(const Syntax& e, SyntaxKind kind) { return e.child(kind); }

const Syntax& required(const Syntax& e, SyntaxKind kind) {
  if (const Syntax* c = e.child(kind)) return *c;
  missing(e, kind_name(kind));
}

const Syntax* last_node(const Syntax& e) {
  for (auto it = e.children().rbegin(); it != e.children().rend(); ++it) {
    if (it->is_node()) return &*it;
  }
  return nullptr;
}

const Syntax& last_child(const Syntax& e, std::string_view what) {
  if (e.children().empty()) missing(e, what);
  return e.children().back();
}

const TokenTree& last_token(const Syntax& e, std::string_view what) {
  const Syntax& last = last_child(e, what);
  if (!last.is_token()) missing(e, what);
  return last.token();
}

// The last group child with this delimiter.
const Syntax& group_of(const Syntax& e, Delimiter delimiter, std::string_view what) {
  for (auto it = e.children().rbegin(); it != e.children().rend(); ++it) {
    if (it->is_group(delimiter)) return *it;
  }
  missing(e, what);
}

bool has_keyword(const Syntax& e, std::string_view keyword) {
  for (const Syntax& c : e.children()) {
    if (c.is_ident(keyword)) return true;
  }
  return false;
}

// The first child node that is an expression, after `skip` such nodes.
const Syntax* expr_child(const Syntax& e, std::size_t skip = 0) {
  for (const Syntax& c : e.children()) {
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
  std::vector<const Syntax*> parts = expr_parts(e);
  if (index >= parts.size()) missing(e, what);
  return *parts[index];
}

// The first child that is not an attribute.
const Syntax& first_after_attrs(const Syntax& e, std::string_view what) {
  for (const Syntax& c : e.children()) {
    if (!c.is(SyntaxKind::Attribute)) return c;
  }
  missing(e, what);
}

}  // namespace

bool is_expr(const Syntax& e) {
  switch (e.kind()) {
#define HF_NODE(name)
#define HF_EXPR_NODE(name) case SyntaxKind::name:
#include "syntax/kinds/expressions.def"
#undef HF_EXPR_NODE
#undef HF_NODE
    return true;
    default: return false;
  }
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
    case SyntaxKind::MacroExpr:
      return macro_call_group(macro_expr_call(e)).is_group(Delimiter::Brace);
    default: return false;
  }
}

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
    if (out.empty() && c.is(SyntaxKind::Attribute)) continue;
    out.push_back(&c);
  }
  return out;
}

const Syntax& binary_lhs(const Syntax& e) { return part(e, 0, "a left operand"); }
const Syntax& binary_rhs(const Syntax& e) { return last_child(e, "a right operand"); }

std::string binary_op(const Syntax& e) {
  std::string op;
  for (const Syntax* part : expr_parts(e)) {
    if (part->is_token() && part->token().is_punct()) op += part->token().punct_char();
  }
  return op;
}

const Syntax& operand_of(const Syntax& e) {
  // Prefix forms end with their operand; postfix forms start with it.
  switch (e.kind()) {
    case SyntaxKind::UnaryExpr:
    case SyntaxKind::RefExpr:
    case SyntaxKind::BoxExpr: return last_child(e, "an operand");
    default: return part(e, 0, "an operand");
  }
}

bool ref_is_mut(const Syntax& e) { return has_keyword(e, "mut"); }

const Syntax* range_start(const Syntax& e) {
  auto parts = expr_parts(e);
  return !parts.empty() && is_expr(*parts.front()) ? parts.front() : nullptr;
}

const Syntax* range_end(const Syntax& e) {
  auto parts = expr_parts(e);
  if (parts.empty() || !is_expr(*parts.back())) return nullptr;
  return parts.size() >= 2 && parts.back() != range_start(e) ? parts.back() : nullptr;
}

bool range_is_inclusive(const Syntax& e) {
  for (const Syntax* part : expr_parts(e)) {
    if (part->is_punct('=')) return true;
  }
  return false;
}

const Syntax& call_callee(const Syntax& e) { return part(e, 0, "a callee"); }

std::vector<const Syntax*> call_args(const Syntax& e) {
  return group_elements(group_of(e, Delimiter::Parenthesis, "arguments"));
}

const Syntax& method_call_receiver(const Syntax& e) { return part(e, 0, "a receiver"); }

const Syntax& method_call_segment(const Syntax& e) { return required(e, SyntaxKind::PathSegment); }

const TokenTree& method_call_name(const Syntax& e) { return segment_ident(method_call_segment(e)); }

const TokenTree& field_expr_name(const Syntax& e) { return last_token(e, "a field name"); }

std::vector<std::string> tuple_index_chain(const Syntax& e) {
  const std::string& text = last_token(e, "tuple indices").text();
  std::size_t dot = text.find('.');
  if (dot == std::string::npos) missing(e, "two tuple indices");
  return {text.substr(0, dot), text.substr(dot + 1)};
}

const Syntax& path_expr_path(const Syntax& e) { return required(e, SyntaxKind::Path); }
const Syntax& macro_expr_call(const Syntax& e) { return required(e, SyntaxKind::MacroCall); }

const Syntax& struct_expr_path(const Syntax& e) { return part(e, 0, "a path"); }

std::vector<const Syntax*> struct_expr_fields(const Syntax& e) {
  std::vector<const Syntax*> out;
  for (const Syntax& c : group_of(e, Delimiter::Brace, "braces").children()) {
    if (c.is(SyntaxKind::StructExprField)) out.push_back(&c);
  }
  return out;
}

const Syntax* struct_expr_base(const Syntax& e) {
  return group_of(e, Delimiter::Brace, "braces").child(SyntaxKind::StructBase);
}

const TokenTree& struct_field_name(const Syntax& field) {
  for (const Syntax& c : field.children()) {
    if (c.is_token()) return c.token();
  }
  missing(field, "a name");
}

const Syntax* struct_field_value(const Syntax& field) {
  const Syntax& last = last_child(field, "a name");
  return is_expr(last) ? &last : nullptr;
}

std::vector<const Syntax*> closure_params(const Syntax& e) {
  std::vector<const Syntax*> out;
  for (const Syntax& c : required(e, SyntaxKind::ClosureParams).children()) {
    if (c.is(SyntaxKind::ClosureParam)) out.push_back(&c);
  }
  return out;
}

const Syntax& closure_body(const Syntax& e) { return last_child(e, "a body"); }

const Syntax* closure_return_type(const Syntax& e) {
  const Syntax* ret = e.child(SyntaxKind::ReturnType);
  return ret ? &return_type_type(*ret) : nullptr;
}

bool closure_is_move(const Syntax& e) { return has_keyword(e, "move"); }
bool closure_is_async(const Syntax& e) { return has_keyword(e, "async"); }

const Syntax& closure_param_pattern(const Syntax& param) {
  return first_after_attrs(param, "a pattern");
}

const Syntax* closure_param_type(const Syntax& param) {
  const Syntax& last = last_child(param, "a pattern");
  return &last != &closure_param_pattern(param) ? &last : nullptr;
}

const Syntax& condition_of(const Syntax& e) { return required_expr(e, "a condition"); }

const Syntax& block_of(const Syntax& e) { return required(e, SyntaxKind::Block); }

const Syntax* if_else(const Syntax& e) {
  const Syntax* last = last_node(e);
  if (!last || last == &block_of(e)) return nullptr;
  return last;
}

const Syntax& match_scrutinee(const Syntax& e) { return required_expr(e, "a scrutinee"); }

std::vector<const Syntax*> match_arms(const Syntax& e) {
  std::vector<const Syntax*> out;
  for (const Syntax& c : group_of(e, Delimiter::Brace, "braces").children()) {
    if (c.is(SyntaxKind::MatchArm)) out.push_back(&c);
  }
  return out;
}

const Syntax& arm_pattern(const Syntax& arm) { return first_after_attrs(arm, "a pattern"); }

const Syntax* arm_guard(const Syntax& arm) {
  const Syntax* guard = first_of(arm, SyntaxKind::MatchGuard);
  return guard ? &required_expr(*guard, "a condition") : nullptr;
}

const Syntax& arm_body(const Syntax& arm) { return required_expr(arm, "a body"); }

const Syntax& for_pattern(const Syntax& e) {
  bool after_for = false;
  for (const Syntax& c : e.children()) {
    if (after_for) return c;
    after_for = c.is_ident("for");
  }
  missing(e, "a pattern");
}

const Syntax& for_iterator(const Syntax& e) { return required_expr(e, "an iterator"); }

const Syntax& let_expr_pattern(const Syntax& e) { return part(e, 1, "a pattern"); }
const Syntax& let_expr_scrutinee(const Syntax& e) { return last_child(e, "a scrutinee"); }

const Syntax* jump_value(const Syntax& e) {
  if (e.children().empty()) return nullptr;
  const Syntax& last = e.children().back();
  return is_expr(last) ? &last : nullptr;
}

const Syntax* label_of(const Syntax& e) {
  if (const Syntax* label = first_of(e, SyntaxKind::Label)) return label;
  return first_of(e, SyntaxKind::Lifetime);
}

}  // namespace holdfast::syntax
