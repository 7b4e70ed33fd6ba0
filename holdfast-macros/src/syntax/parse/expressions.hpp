// Expressions, with precedence and associativity.
#pragma once

#include "syntax/parse/parser.hpp"

namespace holdfast::syntax {

Result<Syntax> parse_expr(Parser& p);
// An expression where a struct literal cannot start: `if`/`while` conditions, `match`
// scrutinees, `for` iterators.
Result<Syntax> parse_expr_no_struct(Parser& p);

}  // namespace holdfast::syntax
