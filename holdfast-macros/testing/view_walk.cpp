#include "testing/view_walk.hpp"

#include <vector>

#include "syntax/ast/expressions.hpp"
#include "syntax/ast/items.hpp"
#include "syntax/parse.hpp"

namespace holdfast::testing {

using namespace syntax;

namespace {

// Calls `visit` on every node below and including `root`, without recursing.
template <class F>
void each_node(const Syntax& root, F&& visit) {
  std::vector<const Syntax*> stack{&root};
  while (!stack.empty()) {
    const Syntax* e = stack.back();
    stack.pop_back();
    if (e->is_node()) visit(*e);
    for (const Syntax& c : e->children()) {
      if (!c.is_token()) stack.push_back(&c);
    }
  }
}

std::size_t read(const TokenTree& t) { return t.text().size(); }
template <class V>
std::size_t read(const ast::Optional<V>& v) {
  return v ? 1 : 0;
}
std::size_t read(const Syntax* s) { return s ? 1 : 0; }

std::size_t read_generics(ast::Generics g) {
  std::size_t n = 0;
  for (ast::GenericParam p : g.params()) {
    n += p.attrs().size() + read(p.ident()) + read(p.lifetime()) + read(p.bounds()) +
         read(p.const_type()) + read(p.default_value());
  }
  return n;
}

std::size_t read_where(ast::WhereClause w) {
  std::size_t n = 0;
  for (ast::WherePredicate p : w.predicates()) {
    n += (p.bounded_type() || p.bounded_lifetime()) + read(&p.bounds());
  }
  return n;
}

std::size_t read_fields(const ast::Optional<ast::FieldList>& fields) {
  if (!fields) return 0;
  std::size_t n = 0;
  for (ast::Field f : fields->fields()) {
    n += f.attrs().size() + read(&f.visibility().syntax()) + read(f.name()) + read(f.colon()) +
         read(&f.ty().syntax());
  }
  return n;
}

std::size_t read_fn(ast::Fn f) {
  std::size_t n = read(f.receiver()) + read(f.return_type()) + read(f.body());
  for (ast::Param p : f.params()) {
    if (auto self = p.as_self()) {
      n += read(self->ty()) + self->is_reference() + self->is_mut() + read(self->lifetime());
    }
    if (auto param = p.as_fn_param()) n += read(&param->pattern()) + read(&param->ty().syntax());
  }
  return n;
}

std::size_t read_item(ast::Item item) {
  std::size_t n = item.attrs().size() + read(&item.visibility().syntax()) + read(item.name()) +
                  read(item.generics()) + read(item.where_clause()) + item.items().size() +
                  item.inner_attrs().size() + item.has_qualifier("unsafe");
  if (auto g = item.generics()) n += read_generics(*g);
  if (auto w = item.where_clause()) n += read_where(*w);
  const Syntax& inner = item.inner().syntax();
  if (auto s = ast::Struct::cast(inner)) {
    n += read_fields(s->fields());
  } else if (auto e = ast::Enum::cast(inner)) {
    for (ast::Variant v : e->variants()) {
      n += v.attrs().size() + read(&v.visibility().syntax()) + read(&v.name().syntax()) +
           read(v.fields()) + read(v.discriminant());
    }
  } else if (auto f = ast::Fn::cast(inner)) {
    n += read_fn(*f);
  } else if (auto i = ast::Impl::cast(inner)) {
    n += read(i->trait_path()) + read(&i->self_type().syntax()) + i->is_negative();
  }
  return n;
}

std::size_t read_expression(const Syntax& e) {
  switch (e.kind()) {
    case SyntaxKind::BinaryExpr:
    case SyntaxKind::AssignExpr:
    case SyntaxKind::CompoundAssignExpr:
      return read(&binary_lhs(e)) + read(&binary_rhs(e)) + binary_op(e).size();
    case SyntaxKind::UnaryExpr:
    case SyntaxKind::RefExpr:
    case SyntaxKind::BoxExpr:
    case SyntaxKind::TryExpr:
    case SyntaxKind::AwaitExpr:
    case SyntaxKind::CastExpr: return read(&operand_of(e));
    case SyntaxKind::FieldExpr: return read(&operand_of(e)) + read(field_expr_name(e));
    case SyntaxKind::TupleIndexChainExpr: return tuple_index_chain(e).size();
    case SyntaxKind::RangeExpr: return read(range_start(e)) + read(range_end(e));
    case SyntaxKind::CallExpr: return read(&call_callee(e)) + call_args(e).size();
    case SyntaxKind::MethodCallExpr:
      return read(&method_call_receiver(e)) + read(method_call_name(e)) + call_args(e).size();
    case SyntaxKind::PathExpr: return read(&path_expr_path(e));
    case SyntaxKind::MacroExpr: return read(&macro_expr_call(e));
    case SyntaxKind::StructExpr: {
      std::size_t n = read(&struct_expr_path(e)) + read(struct_expr_base(e));
      for (const Syntax* f : struct_expr_fields(e)) {
        n += read(struct_field_name(*f)) + read(struct_field_value(*f));
      }
      return n;
    }
    case SyntaxKind::ClosureExpr: {
      std::size_t n = read(&closure_body(e)) + read(closure_return_type(e));
      for (const Syntax* p : closure_params(e)) {
        n += read(&closure_param_pattern(*p)) + read(closure_param_type(*p));
      }
      return n;
    }
    case SyntaxKind::IfExpr: return read(&condition_of(e)) + read(&block_of(e)) + read(if_else(e));
    case SyntaxKind::WhileExpr: return read(&condition_of(e)) + read(&block_of(e));
    case SyntaxKind::LoopExpr:
    case SyntaxKind::BlockExpr:
    case SyntaxKind::UnsafeBlockExpr:
    case SyntaxKind::ConstBlockExpr:
    case SyntaxKind::AsyncBlockExpr:
    case SyntaxKind::TryBlockExpr: return read(&block_of(e)) + read(label_of(e));
    case SyntaxKind::ForExpr:
      return read(&for_pattern(e)) + read(&for_iterator(e)) + read(&block_of(e));
    case SyntaxKind::LetExpr: return read(&let_expr_pattern(e)) + read(&let_expr_scrutinee(e));
    case SyntaxKind::MatchExpr: {
      std::size_t n = read(&match_scrutinee(e));
      for (const Syntax* arm : match_arms(e)) {
        n += read(&arm_pattern(*arm)) + read(arm_guard(*arm)) + read(arm_body(*arm));
      }
      return n;
    }
    case SyntaxKind::ReturnExpr:
    case SyntaxKind::BreakExpr:
    case SyntaxKind::YieldExpr:
    case SyntaxKind::BecomeExpr:
    case SyntaxKind::YeetExpr: return read(jump_value(e));
    default: return 0;
  }
}

std::size_t read_node(const Syntax& e) {
  if (auto item = ast::Item::cast(e)) return read_item(*item);
  if (auto attr = ast::Attribute::cast(e)) {
    ast::Meta meta = attr->meta();
    return attr->is_inner() + meta.path().segments().size() + read(meta.args()) +
           read(meta.value()) + read(meta.name_value());
  }
  if (auto ty = ast::Type::cast(e)) {
    return read(ty->path()) + read(ty->element()) + ty->is_mut() + read(ty->lifetime()) +
           ty->tuple_elements().size() + read(ty->bounds());
  }
  if (auto path = ast::Path::cast(e)) {
    std::size_t n = path->has_leading_colon() + read(path->qself());
    for (ast::PathSegment s : path->segments()) {
      n += read(s.ident()) + s.has_arguments() + read(s.generic_args()) +
           read(s.parenthesized_args());
    }
    if (!path->segments().empty()) n += read(path->segments().back().ident());
    return n;
  }
  if (auto args = ast::GenericArgs::cast(e)) {
    std::size_t n = args->has_colons() + args->is_empty();
    for (ast::GenericArg a : args->args()) {
      n += read(a.as_type()) + read(a.as_lifetime()) + read(a.assoc_value());
    }
    return n;
  }
  if (auto bounds = ast::Bounds::cast(e)) {
    std::size_t n = 0;
    for (ast::Bound b : bounds->bounds()) n += read(b.trait_path());
    return n;
  }
  if (auto call = ast::MacroCall::cast(e)) {
    return call->path().segments().size() + read(&call->group());
  }
  if (auto block = ast::Block::cast(e)) {
    return block->inner_attrs().size() + block->statements().size();
  }
  if (auto pat = ast::IdentPat::cast(e)) return read(pat->ident()) + pat->is_mut();
  if (auto vis = ast::Visibility::cast(e)) return vis->is_inherited();
  return read_expression(e);
}

}  // namespace

std::size_t read_through_views(const Syntax& root) {
  std::size_t n = 0;
  each_node(root, [&](const Syntax& e) { n += read_node(e); });
  return n;
}

std::size_t read_through_free_accessors(const Syntax& root) {
  std::size_t n = 0;
  each_node(root, [&](const Syntax& e) {
    if (e.is(SyntaxKind::Block)) {
      n += block_inner_attrs(e).size() + block_statements(e).size();
    } else if (e.is(SyntaxKind::IdentPat)) {
      n += read(ident_pat_name(e)) + ident_pat_is_mut(e);
    } else {
      n += read_expression(e);
    }
  });
  return n;
}

}  // namespace holdfast::testing
