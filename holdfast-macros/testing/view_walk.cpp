/*
 * Reads a tree through the typed views and adds up what they return. A walk over the tree hands
 * each node to one dispatcher, which tries views by cast and passes items, expressions, patterns
 * and statements to readers of their own. A reader calls accessors on its node and counts mostly
 * presence, flags and sizes; child nodes get their own visit in the walk. The sum mixes units, so
 * it shows only that results were used.
 */
#include "testing/view_walk.hpp"

#include <vector>

#include "syntax/ast/expressions.hpp"
#include "syntax/ast/items.hpp"
#include "syntax/ast/patterns.hpp"

namespace holdfast::testing {

using namespace syntax;

namespace {

// Calls `visit` on every node below and including `root`, without recursing.
template <class F>
void each_node(const Syntax& root, F&& visit) {
  // An explicit stack keeps deep nesting off the call stack. Children are pushed in order and
  // popped from the back, so the last child is visited first; a visitor that only adds does not
  // depend on that order.
  syntax::ArenaVec<const Syntax*> stack{&root};
  while (!stack.empty()) {
    const Syntax* e = stack.back();
    stack.pop_back();
    if (e->is_node()) visit(*e);
    for (const Syntax& c : e->children()) {
      // Groups are pushed though they are not nodes themselves, because nodes can lie inside them.
      if (!c.is_token()) stack.push_back(&c);
    }
  }
}

// A token counts by the length of its text, so `self` adds 4.
std::size_t read(const TokenTree& t) { return t.text().size(); }
// Counts presence alone, 0 or 1. Calling the accessor that made the optional is the reading; its
// content is not entered here.
template <class V>
std::size_t read(const ast::Optional<V>& v) {
  return v ? 1 : 0;
}
// Many callers pass the address of a reference, which is never null, so those add 1 once the
// accessor has returned.
std::size_t read(const Syntax* s) { return s ? 1 : 0; }

// Each parameter is asked for all these parts without first telling its sort; an optional part it
// lacks adds 0.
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
    // The lifetime is asked for only when there is no bounded type, and the pair adds at most 1;
    // the bounds are read in both cases.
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
  // The accessors above serve any item. What is particular to a kind is read from the inner node,
  // and kinds other than the four below add nothing more.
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

// Tries expression views in turn and returns from the first that accepts the node, so a later one
// sees only what the earlier ones refused. `a + b` gives 1 for each side and 1 for the operator's
// size, 3 in all. A node that no view takes gives 0.
std::size_t read_expression(const Syntax& e) {
  if (auto b = ast::BinaryExpr::cast(e)) {
    return read(&b->lhs().syntax()) + read(&b->rhs().syntax()) + b->op().size();
  }
  if (auto f = ast::FieldExpr::cast(e)) return read(&f->operand().syntax()) + read(f->name());
  if (auto t = ast::TupleIndexChainExpr::cast(e)) {
    return read(&t->operand().syntax()) + t->indices()[0].size() + t->indices()[1].size();
  }
  if (auto o = ast::OperandExpr::cast(e)) return read(&o->operand().syntax());
  if (auto r = ast::RangeExpr::cast(e))
    return read(r->start()) + read(r->end()) + r->is_inclusive();
  if (auto c = ast::CallLike::cast(e)) {
    std::size_t n = read(&c->callee().syntax()) + c->args().size();
    if (auto m = c->method()) n += read(m->ident());
    return n;
  }
  if (auto p = ast::PathExpr::cast(e)) return read(&p->path().syntax());
  if (auto m = ast::MacroExpr::cast(e)) return read(&m->call().group());
  if (auto s = ast::StructExpr::cast(e)) {
    std::size_t n = read(&s->path().syntax()) + read(s->base());
    for (ast::StructExprField f : s->fields()) n += read(f.name()) + read(f.value());
    return n;
  }
  if (auto c = ast::ClosureExpr::cast(e)) {
    std::size_t n = read(&c->body()) + read(c->return_type()) + c->is_move() + c->is_async();
    for (ast::ClosureParam p : c->params()) n += read(&p.pattern()) + read(p.ty());
    return n;
  }
  if (auto i = ast::IfExpr::cast(e)) {
    return read(&i->condition().syntax()) + read(&i->block().syntax()) + read(i->else_branch());
  }
  if (auto w = ast::WhileExpr::cast(e)) {
    return read(&w->condition().syntax()) + read(&w->block().syntax()) + read(w->label());
  }
  if (auto f = ast::ForExpr::cast(e)) {
    return read(&f->pattern()) + read(&f->iterator().syntax()) + read(&f->block().syntax()) +
           read(f->label());
  }
  if (auto l = ast::LoopExpr::cast(e)) return read(&l->block().syntax()) + read(l->label());
  if (auto b = ast::BlockExpr::cast(e)) return read(&b->block().syntax()) + read(b->label());
  if (auto l = ast::LetExpr::cast(e)) return read(&l->pattern()) + read(&l->scrutinee().syntax());
  if (auto m = ast::MatchExpr::cast(e)) {
    std::size_t n = read(&m->scrutinee().syntax());
    for (ast::MatchArm arm : m->arms()) {
      n += arm.attrs().size() + read(&arm.pattern()) + read(arm.guard()) + read(arm.body());
    }
    return n;
  }
  if (auto j = ast::JumpExpr::cast(e)) return read(j->value()) + read(j->label());
  return 0;
}

// Returns from the first view that accepts the pattern. `ref mut x` gives 1 for the name, 1 for
// each keyword and 0 for the absent subpattern, 3 in all.
std::size_t read_pattern(const Syntax& e) {
  if (auto i = ast::IdentPat::cast(e)) {
    return read(i->ident()) + i->is_ref() + i->is_mut() + read(i->subpattern());
  }
  if (auto t = ast::TupleStructPat::cast(e)) {
    return read(&t->path().syntax()) + t->elements().size();
  }
  if (auto t = ast::TuplePat::cast(e)) return t->elements().size();
  if (auto s = ast::SlicePat::cast(e)) return s->elements().size();
  if (auto o = ast::OrPat::cast(e)) return o->alternatives().size();
  if (auto s = ast::StructPat::cast(e)) {
    std::size_t n = read(&s->path().syntax()) + s->has_rest();
    for (ast::StructPatField f : s->fields()) {
      n += f.attrs().size() + read(f.name()) + read(&f.pattern());
    }
    return n;
  }
  if (auto r = ast::RefPat::cast(e)) return read(&r->inner()) + r->is_mut();
  if (auto w = ast::WrapperPat::cast(e)) return read(&w->inner());
  return 0;
}

// Last stop of the dispatch: `x;` gives 1 for the expression and 1 for the semicolon, and a node
// none of the three views takes gives 0 rather than an error.
std::size_t read_statement(const Syntax& e) {
  if (auto s = ast::ExprStmt::cast(e)) return read(&s->expr().syntax()) + s->has_semicolon();
  if (auto l = ast::LetStmt::cast(e)) {
    return l->attrs().size() + read(&l->pattern()) + read(l->ty()) + read(l->init()) +
           read(l->else_block());
  }
  if (auto m = ast::MacroStmt::cast(e)) {
    return m->attrs().size() + read(&m->call().path().syntax()) + m->has_semicolon();
  }
  return 0;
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
    // `back()` needs at least one segment, hence the test; the last segment's name is read a
    // second time this way.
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
    return block->inner_attrs().size() + block->statements().size() + read(block->tail());
  }
  if (auto vis = ast::Visibility::cast(e)) return vis->is_inherited();
  // An expression's own attributes are read here for all kinds at once, so `read_expression` does
  // not ask for them.
  if (ast::Expr::can_cast(e)) return ast::Expr(e).attrs().size() + read_expression(e);
  if (ast::Pat::can_cast(e)) return read_pattern(e);
  return read_statement(e);
}

}  // namespace

std::size_t read_through_views(const Syntax& root) {
  std::size_t n = 0;
  // An exception from a view is not caught here: it ends the walk at once and the partial sum is
  // lost.
  each_node(root, [&](const Syntax& e) { n += read_node(e); });
  return n;
}

}  // namespace holdfast::testing
