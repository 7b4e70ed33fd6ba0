// Views of generic parameter lists and where clauses.
#pragma once

#include <optional>

#include "syntax/ast/common.hpp"
#include "syntax/ast/generated.hpp"

namespace holdfast::syntax::ast {

// A LifetimeParam, TypeParam or ConstParam.
class GenericParam : public View {
 public:
  HF_AST_FAMILY_VIEW(GenericParam)
  bool is_lifetime() const { return syntax().is(SyntaxKind::LifetimeParam); }
  bool is_type() const { return syntax().is(SyntaxKind::TypeParam); }
  bool is_const() const { return syntax().is(SyntaxKind::ConstParam); }
  AttrList attrs() const;
  // The declared identifier: the lifetime's (without its `'`) or the Name's.
  const TokenTree& ident() const;
  // The Lifetime of a LifetimeParam, none otherwise.
  Optional<Lifetime> lifetime() const;
  // The Bounds after `:` of a lifetime or type parameter, or none.
  const Syntax* bounds() const;
  // The type of a ConstParam, none otherwise.
  Optional<Type> const_type() const;
  // The default after `=`: a type for a TypeParam, a ConstArg for a ConstParam; or none.
  const Syntax* default_value() const;
};

// `<...>` after a name, or an empty node when there is none.
class Generics : public generated::Generics {
 public:
  HF_AST_NODE_VIEW_ON(Generics, Generics, generated::Generics)
  // No `<>` at all.
  bool is_empty() const { return syntax().children().empty(); }
};

class GenericsMut : public Generics, MutView {
 public:
  HF_AST_MUT_VIEW(GenericsMut, Generics)
  // Inserts `param` (a generic parameter node) before the parameter at `index`, or after
  // the last one when `index` is their number; adds `<>`, and the `,` it needs, with `span`.
  void insert(std::size_t index, Syntax param, Span span) const;
  void push_front(Syntax param, Span span) const { insert(0, std::move(param), span); }
  void push_back(Syntax param, Span span) const;
};

// A LifetimePredicate or TypePredicate.
class WherePredicate : public View {
 public:
  HF_AST_FAMILY_VIEW(WherePredicate)
  // The bounded type of a TypePredicate, none for a lifetime predicate.
  Optional<Type> bounded_type() const;
  // The bounded lifetime of a LifetimePredicate, none for a type predicate.
  Optional<Lifetime> bounded_lifetime() const;
  // The Bounds after `:`.
  const Syntax& bounds() const;
};

// `where ...`, or an empty node when there is none.
class WhereClause : public generated::WhereClause {
 public:
  HF_AST_NODE_VIEW_ON(WhereClause, WhereClause, generated::WhereClause)
  // No `where` keyword.
  bool is_empty() const { return !has_keyword("where"); }
};

class WhereClauseMut : public WhereClause, MutView {
 public:
  HF_AST_MUT_VIEW(WhereClauseMut, WhereClause)
  // Gives an empty clause its `where` keyword (with `span`); a clause that has one stays.
  void ensure_keyword(Span span) const;
  // Appends `predicate` (a predicate node) as the last predicate, adding the keyword and a
  // `,` (with `span`) only where the clause needs them.
  void push_back(Syntax predicate, Span span) const;
};

}  // namespace holdfast::syntax::ast
