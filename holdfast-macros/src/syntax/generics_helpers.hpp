// What code generation does with an item's generics: the three pieces of
// `impl<IMPL> Trait for Type<TYPE> WHERE`, ensuring a where clause, appending predicates,
// and listing the parameters by kind. Every result is a tree that prints valid Rust,
// built from the input's own tokens (spans kept) plus the tokens it must add.
#pragma once

#include "syntax/tree.hpp"

namespace holdfast::syntax {

struct SplitGenerics {
  // A Generics node: the parameters with their attributes and bounds, defaults dropped
  // (`<'a: 'b, T: Clone, const N: usize>`); empty when there are no parameters.
  Syntax impl_generics;
  // A GenericArgs node naming each parameter (`<'a, T, N>`); empty when there are none.
  Syntax type_generics;
  // A copy of the where clause (possibly empty).
  Syntax where_clause;
};

// The forms of `generics` and `where` for an impl of the item that declared them.
SplitGenerics split_for_impl(const Syntax& generics, const Syntax& where);

// The type that the item named `ident` is with its own parameters, `Item<'a, T, N>`, from
// the `type_generics` of split_for_impl.
Syntax item_type(const TokenTree& ident, const Syntax& type_generics);

// Gives an empty WhereClause its `where` keyword (with `span`), so predicates can follow;
// a clause that has one is left alone.
void make_where_clause(Syntax& where, Span span);

// Appends a TypePredicate or LifetimePredicate node to `where`, adding the keyword (see
// make_where_clause) and a `,` only when the clause does not already end with one.
void append_where_predicate(Syntax& where, Syntax predicate, Span span);

// A where clause extended by predicates written as tokens (quasi-quoted `T: Unpin`), for
// output that only prints it: the predicates are never parsed, so the tokens must be a
// predicate. Keyword and commas are added as append_where_predicate adds them.
class WhereTokens {
 public:
  explicit WhereTokens(const Syntax& where);
  void append(TokenSpan predicate, Span span);
  const TokenStream& tokens() const { return tokens_; }

 private:
  TokenStream tokens_;
  bool has_keyword_;
  bool ends_with_predicate_;
};

// The parameters of `generics` of one kind, in order.
syntax::ArenaVec<const Syntax*> lifetime_params(const Syntax& generics);
syntax::ArenaVec<const Syntax*> type_params(const Syntax& generics);
syntax::ArenaVec<const Syntax*> const_params(const Syntax& generics);

}  // namespace holdfast::syntax
