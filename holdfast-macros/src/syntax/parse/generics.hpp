// Generic parameters and where clauses.
#pragma once

#include "syntax/parse/parser.hpp"

namespace holdfast::syntax {

// `<...>` after an item's name; a Generics node without children when there is none.
Result<Syntax> parse_generics(Parser& p);
// `where ...`; a WhereClause node without children when there is none.
Result<Syntax> parse_where_clause(Parser& p);

}  // namespace holdfast::syntax
