// Expressions, with precedence and associativity.
#pragma once

#include "syntax/kind_families.hpp"
#include "syntax/parse/parser.hpp"

namespace holdfast::syntax {

Result<Syntax> parse_expr(Parser& p);
// The expression of an expression statement or a match arm body: a block-like expression
// at its start (`if`, `match`, a block, a loop, `m!{}`) ends it, so `if a {} -1` stops
// before `-1`; `attrs` were parsed by the caller and go on the first operand.
Result<Syntax> parse_stmt_expr(Parser& p, SyntaxList attrs);
// The invisible group of an `$e:expr` fragment at the cursor, as one NoneGroupExpr operand:
// nothing after the group belongs to it.
Result<Syntax> parse_expr_group(Parser& p);

// Whether the contents of braces begin as the fields of a struct expression or pattern
// do, as no block does: `..`, `name:` or `0:` (not `name::`), `name,`, `ref name` or
// `mut name`; or are one name, which a block could also be (`{ name }`).
bool starts_struct_fields(TokenSpan braced);

}  // namespace holdfast::syntax
