// Generic parameters, higher-ranked lifetimes and where clauses.
#pragma once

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

}  // namespace holdfast::syntax
