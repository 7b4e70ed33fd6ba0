// Blocks and statements.
#pragma once

#include "syntax/parse/parser.hpp"

namespace holdfast::syntax {

// `{ statements }` with inner attributes.
Result<Syntax> parse_block(Parser& p);

}  // namespace holdfast::syntax
