// Blocks and statements.
#pragma once

#include <vector>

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

// Block: the inner attributes and the statements in order.
std::vector<const Syntax*> block_inner_attrs(const Syntax& block);
std::vector<const Syntax*> block_statements(const Syntax& block);
// Block: the final expression statement without `;` (an ExprStmt or a MacroStmt), its
// value; null when the block has none.
const Syntax* block_tail(const Syntax& block);
// ExprStmt: the expression, and whether `;` ends it.
const Syntax& expr_stmt_expr(const Syntax& stmt);
bool stmt_has_semicolon(const Syntax& stmt);
// LetStmt: the pattern, the type, the initializer and the `else` block (null when absent).
const Syntax& let_stmt_pattern(const Syntax& stmt);
const Syntax* let_stmt_type(const Syntax& stmt);
const Syntax* let_stmt_init(const Syntax& stmt);
const Syntax* let_stmt_else(const Syntax& stmt);
// MacroStmt: the MacroCall.
const Syntax& macro_stmt_call(const Syntax& stmt);

}  // namespace holdfast::syntax
