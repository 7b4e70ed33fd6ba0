// Typed accessors of expression nodes.
#include "syntax/parse/expressions.hpp"
#include "syntax/parse/macros.hpp"
#include "syntax/parse/paths.hpp"
#include "syntax/parse/types.hpp"

namespace holdfast::syntax {

namespace {

bool is_separator(const Syntax& s) { return s.is_punct(','); }

// The elements of a group element, without the separating commas.
std::vector<const Syntax*> group_elements(const Syntax& group) {
  std::vector<const Syntax*> out;
  for (const Syntax& c : group.children()) {
    if (!is_separator(c)) out.push_back(&c);
  }
  return out;
}

const Syntax* first_of(const Syntax& e, SyntaxKind kind) { return e.child(kind); }

const Syntax* last_node(const Syntax& e) {
  for (auto it = e.children().rbegin(); it != e.children().rend(); ++it) {
    if (it->is_node()) return &*it;
  }
  return nullptr;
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

const Syntax& binary_lhs(const Syntax& e) { return *expr_parts(e).front(); }
const Syntax& binary_rhs(const Syntax& e) { return e.children().back(); }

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
    case SyntaxKind::BoxExpr: return e.children().back();
    default: return *expr_parts(e).front();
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

const Syntax& call_callee(const Syntax& e) { return *expr_parts(e).front(); }

std::vector<const Syntax*> call_args(const Syntax& e) {
  return group_elements(e.children().back());
}

const Syntax& method_call_receiver(const Syntax& e) { return *expr_parts(e).front(); }

const Syntax& method_call_segment(const Syntax& e) { return *e.child(SyntaxKind::PathSegment); }

const TokenTree& method_call_name(const Syntax& e) { return segment_ident(method_call_segment(e)); }

const TokenTree& field_expr_name(const Syntax& e) { return e.children().back().token(); }

std::vector<std::string> tuple_index_chain(const Syntax& e) {
  const std::string& text = e.children().back().token().text();
  std::size_t dot = text.find('.');
  return {text.substr(0, dot), text.substr(dot + 1)};
}

const Syntax& path_expr_path(const Syntax& e) { return e.children().back(); }
const Syntax& macro_expr_call(const Syntax& e) { return e.children().back(); }

const Syntax& struct_expr_path(const Syntax& e) { return *expr_parts(e).front(); }

std::vector<const Syntax*> struct_expr_fields(const Syntax& e) {
  std::vector<const Syntax*> out;
  for (const Syntax& c : e.children().back().children()) {
    if (c.is(SyntaxKind::StructExprField)) out.push_back(&c);
  }
  return out;
}

const Syntax* struct_expr_base(const Syntax& e) {
  return e.children().back().child(SyntaxKind::StructBase);
}

const TokenTree& struct_field_name(const Syntax& field) {
  for (const Syntax& c : field.children()) {
    if (c.is_token()) return c.token();
  }
  return field.children().front().token();
}

const Syntax* struct_field_value(const Syntax& field) {
  const Syntax& last = field.children().back();
  return is_expr(last) ? &last : nullptr;
}

std::vector<const Syntax*> closure_params(const Syntax& e) {
  std::vector<const Syntax*> out;
  for (const Syntax& c : e.child(SyntaxKind::ClosureParams)->children()) {
    if (c.is(SyntaxKind::ClosureParam)) out.push_back(&c);
  }
  return out;
}

const Syntax& closure_body(const Syntax& e) { return e.children().back(); }

const Syntax* closure_return_type(const Syntax& e) {
  const Syntax* ret = e.child(SyntaxKind::ReturnType);
  return ret ? &return_type_type(*ret) : nullptr;
}

bool closure_is_move(const Syntax& e) { return has_keyword(e, "move"); }
bool closure_is_async(const Syntax& e) { return has_keyword(e, "async"); }

const Syntax& closure_param_pattern(const Syntax& param) {
  for (const Syntax& c : param.children()) {
    if (!c.is(SyntaxKind::Attribute)) return c;
  }
  return param.children().front();
}

const Syntax* closure_param_type(const Syntax& param) {
  const Syntax& last = param.children().back();
  return &last != &closure_param_pattern(param) ? &last : nullptr;
}

const Syntax& condition_of(const Syntax& e) { return *expr_child(e); }

const Syntax& block_of(const Syntax& e) { return *e.child(SyntaxKind::Block); }

const Syntax* if_else(const Syntax& e) {
  const Syntax* last = last_node(e);
  if (!last || last == &block_of(e)) return nullptr;
  return last;
}

const Syntax& match_scrutinee(const Syntax& e) { return *expr_child(e); }

std::vector<const Syntax*> match_arms(const Syntax& e) {
  std::vector<const Syntax*> out;
  for (const Syntax& c : e.children().back().children()) {
    if (c.is(SyntaxKind::MatchArm)) out.push_back(&c);
  }
  return out;
}

const Syntax& arm_pattern(const Syntax& arm) {
  for (const Syntax& c : arm.children()) {
    if (!c.is(SyntaxKind::Attribute)) return c;
  }
  return arm.children().front();
}

const Syntax* arm_guard(const Syntax& arm) {
  const Syntax* guard = first_of(arm, SyntaxKind::MatchGuard);
  return guard ? &guard->children().back() : nullptr;
}

const Syntax& arm_body(const Syntax& arm) { return *expr_child(arm); }

const Syntax& for_pattern(const Syntax& e) {
  bool after_for = false;
  for (const Syntax& c : e.children()) {
    if (after_for) return c;
    after_for = c.is_ident("for");
  }
  return e.children().front();
}

const Syntax& for_iterator(const Syntax& e) { return *expr_child(e); }

const Syntax& let_expr_pattern(const Syntax& e) { return *expr_parts(e)[1]; }
const Syntax& let_expr_scrutinee(const Syntax& e) { return e.children().back(); }

const Syntax* jump_value(const Syntax& e) {
  const Syntax& last = e.children().back();
  return is_expr(last) ? &last : nullptr;
}

const Syntax* label_of(const Syntax& e) {
  if (const Syntax* label = first_of(e, SyntaxKind::Label)) return label;
  return first_of(e, SyntaxKind::Lifetime);
}

}  // namespace holdfast::syntax
