// Generic parameters, higher-ranked lifetimes and where clauses.
#pragma once

#include <vector>

#include "syntax/parse/parser.hpp"

namespace holdfast::syntax {

// `<...>` after an item's name; a Generics node without children when there is none.
Result<Syntax> parse_generics(Parser& p);
// One generic parameter with its outer attributes: a LifetimeParam, TypeParam or ConstParam.
Result<Syntax> parse_generic_param(Parser& p);
// `where ...`; a WhereClause node without children when there is none.
Result<Syntax> parse_where_clause(Parser& p);
// One where-clause predicate: `T: Bound`, `'a: 'b`, `for<'a> F: Fn(&'a T)`, `T = U`.
Result<Syntax> parse_where_predicate(Parser& p);
// `for<'a, 'b>` as a ForLifetimes node.
Result<Syntax> parse_for_lifetimes(Parser& p);

// --- accessors ---
// The parameters of a Generics node in order: LifetimeParam, TypeParam, ConstParam.
std::vector<const Syntax*> generic_params(const Syntax& generics);
// The Bounds after `:` of a LifetimeParam or TypeParam, or null.
const Syntax* generic_param_bounds(const Syntax& param);
// The default after `=` of a TypeParam (a type) or ConstParam (a ConstArg), or null.
const Syntax* generic_param_default(const Syntax& param);
// The type of a ConstParam.
const Syntax& const_param_type(const Syntax& param);
// The predicates of a WhereClause: LifetimePredicate, TypePredicate and EqualityPredicate
// nodes.
std::vector<const Syntax*> where_predicates(const Syntax& where);
// The bounded Lifetime or type of a predicate (the left-hand type of an equality).
const Syntax& predicate_subject(const Syntax& predicate);
// The Bounds after `:` of a LifetimePredicate or TypePredicate (the right-hand type of an
// EqualityPredicate).
const Syntax& predicate_bounds(const Syntax& predicate);

}  // namespace holdfast::syntax
