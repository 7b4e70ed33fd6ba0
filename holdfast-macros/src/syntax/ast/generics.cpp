/*
 * Finds the parts of generic parameters and where predicates by node kind, and edits the lists
 * that hold them. A list is one flat run of children in which parameters or predicates stand
 * beside tokens such as `<`, `,` and `where`, so the edits also add the punctuation a new element
 * needs. The two list edits of GenericsMut lean on each other: `insert` hands an index past the
 * last parameter to `push_back`, and `push_back` hands an empty node to `insert`, which fills it
 * without calling back.
 */
#include "syntax/ast/generics.hpp"

#include <utility>

namespace holdfast::syntax::ast {

bool GenericParam::can_cast(const Syntax& s) {
  return s.is(SyntaxKind::LifetimeParam) || s.is(SyntaxKind::TypeParam) ||
         s.is(SyntaxKind::ConstParam);
}

AttrList GenericParam::attrs() const { return leading_attrs(syntax().children()); }

const TokenTree& GenericParam::ident() const {
  if (auto lifetime = this->lifetime()) return lifetime->ident();
  return required_view<Name>("generic parameter", "a Name").ident();
}

Optional<Lifetime> GenericParam::lifetime() const {
  // None means only that this is another kind of parameter; a LifetimeParam without its Lifetime
  // goes to `required_view` instead.
  if (!is_lifetime()) return std::nullopt;
  return required_view<Lifetime>("LifetimeParam", "a Lifetime");
}

const Syntax* GenericParam::bounds() const { return syntax().child(SyntaxKind::Bounds); }

Optional<Type> GenericParam::const_type() const {
  if (!is_const()) return std::nullopt;
  return required_view<Type>("ConstParam", "a type");
}

const Syntax* GenericParam::default_value() const {
  const SyntaxList& c = syntax().children();
  for (std::size_t i = 0; i < c.size(); ++i) {
    if (!c[i].is_punct('=')) continue;
    // An `=` as the last child is an error, so null tells the caller only that no `=` was written.
    if (i + 1 == c.size()) misuse(kind_name(kind()), "a default after `=`");
    return &c[i + 1];
  }
  return nullptr;
}

void GenericsMut::insert(std::size_t index, Syntax param, Span span) const {
  if (!GenericParam::can_cast(param)) wrong_kind("a generic parameter", param.kind());
  SyntaxList& c = syntax_mut().children_mut();
  if (c.empty()) {
    c.push_back(Syntax::punct('<', Spacing::Alone, span));
    c.push_back(std::move(param));
    c.push_back(Syntax::punct('>', Spacing::Alone, span));
    return;
  }
  // Before the parameter at `index`, followed by a comma.
  std::size_t seen = 0;
  for (std::size_t i = 0; i < c.size(); ++i) {
    if (!GenericParam::can_cast(c[i])) continue;
    if (seen++ != index) continue;
    // The comma goes in first and the parameter then takes the same position, pushing the comma
    // behind it. With `<A, B>` and index 1, `i` is 3 (the place of `B`), and the result is `<A, X,
    // B>`.
    c.insert(c.begin() + static_cast<std::ptrdiff_t>(i), Syntax::punct(',', Spacing::Alone, span));
    c.insert(c.begin() + static_cast<std::ptrdiff_t>(i), std::move(param));
    return;
  }
  // Here `seen` is the number of parameters, so only an index equal to it means an append; a
  // larger one is refused. `<>` without parameters also gets here, with index 0.
  if (index != seen) misuse("Generics", "as many parameters as the insertion index");
  push_back(std::move(param), span);
}

void GenericsMut::push_back(Syntax param, Span span) const {
  if (!GenericParam::can_cast(param)) wrong_kind("a generic parameter", param.kind());
  SyntaxList& c = syntax_mut().children_mut();
  if (c.empty()) {
    insert(0, std::move(param), span);
    return;
  }
  // Before the closing `>`, after a comma unless the list ends with one or is empty.
  std::size_t close = c.size();
  while (close > 0 && !c[close - 1].is_punct('>')) --close;
  if (close == 0) misuse("Generics", "a closing `>`");
  --close;
  // Looks at the child just before `>`: `<A>` needs a comma before the new parameter, while `<A,>`
  // and `<>` do not.
  bool after_param = close > 0 && GenericParam::can_cast(c[close - 1]);
  auto at = c.begin() + static_cast<std::ptrdiff_t>(close);
  at = c.insert(at, std::move(param));
  if (after_param) c.insert(at, Syntax::punct(',', Spacing::Alone, span));
}

bool WherePredicate::can_cast(const Syntax& s) {
  return s.is(SyntaxKind::LifetimePredicate) || s.is(SyntaxKind::TypePredicate);
}

Optional<Type> WherePredicate::bounded_type() const {
  if (!syntax().is(SyntaxKind::TypePredicate)) return std::nullopt;
  return required_view<Type>("TypePredicate", "a bounded type");
}

Optional<Lifetime> WherePredicate::bounded_lifetime() const {
  if (!syntax().is(SyntaxKind::LifetimePredicate)) return std::nullopt;
  return required_view<Lifetime>("LifetimePredicate", "a bounded lifetime");
}

const Syntax& WherePredicate::bounds() const {
  return required(SyntaxKind::Bounds, "where predicate", "Bounds");
}

void WhereClauseMut::ensure_keyword(Span span) const {
  if (!is_empty()) return;
  SyntaxList& c = syntax_mut().children_mut();
  c.insert(c.begin(), Syntax::token(TokenTree::ident("where", span)));
}

void WhereClauseMut::push_back(Syntax predicate, Span span) const {
  if (!WherePredicate::can_cast(predicate)) wrong_kind("a where predicate", predicate.kind());
  // Must come before the look at `c.back()`, since a clause without children has no last child.
  // After a lone `where` or a trailing comma no further comma is added.
  ensure_keyword(span);
  SyntaxList& c = syntax_mut().children_mut();
  if (WherePredicate::can_cast(c.back())) c.push_back(Syntax::punct(',', Spacing::Alone, span));
  c.push_back(std::move(predicate));
}

}  // namespace holdfast::syntax::ast
