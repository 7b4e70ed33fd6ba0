// Blocks and statements.
#pragma once

#include "syntax/parse/parser.hpp"

namespace holdfast::syntax {

// `{ statements }` with inner attributes: a Block node around the brace group.
Result<Syntax> parse_block(Parser& p);
// A block, pushed onto `out`.
Result<void> push_block(Parser& p, SyntaxList& out);
// A block starts `n` tokens ahead: a brace group, or the invisible group of a `$b:block`.
bool peek_block(const Parser& p, std::size_t n = 0);
// One statement of a block: an item, `let`, an expression or macro statement, `;`.
Result<Syntax> parse_stmt(Parser& p);

}  // namespace holdfast::syntax
