// Shared by the grammars of function bodies (expressions, statements, patterns); not part
// of the parser's interface.
#pragma once

#include <optional>

#include "syntax/parse/parser.hpp"

namespace holdfast::syntax::body {

// What may appear where an expression is being parsed. Entering a delimited group starts
// afresh with the default mode.
struct ExprMode {
  bool no_struct = false;  // `path {` is not a struct literal (conditions, scrutinees)
  bool stmt = false;       // statement start: a block-like expression ends the statement
  bool allow_let = false;  // `let` is an expression here (`if`/`while` conditions)

  ExprMode operand() const { return ExprMode{no_struct, false, allow_let}; }
  ExprMode plain() const { return ExprMode{no_struct, false, false}; }
};

// Binding strength of binary operators, weakest first.
enum class Prec : int {
  Assign = 1,  // `=`, `+=`, ...: right to left
  Range,       // `..`, `..=`: not associative
  Or,
  And,
  Compare,  // not associative
  BitOr,
  BitXor,
  BitAnd,
  Shift,
  Sum,
  Product,
  Cast,  // `as`
};

inline Prec next_stronger(Prec p) { return static_cast<Prec>(static_cast<int>(p) + 1); }

// An expression binding at least as strongly as `min`; `attrs` (outer attributes already
// parsed by the caller) go on its first operand.
Result<Syntax> parse_expr_prec(Parser& p, Prec min, ExprMode mode, SyntaxList attrs = {});
inline Result<Syntax> parse_expr_mode(Parser& p, ExprMode mode) {
  return parse_expr_prec(p, Prec::Assign, mode);
}

// An operand without binary operators: attributes, prefix operators, an atom, postfix
// operators.
Result<Syntax> parse_atom(Parser& p, ExprMode mode);

// The expressions that start with a keyword or label and end with a block.
Result<Syntax> parse_if(Parser& p);
Result<Syntax> parse_match(Parser& p);
// The unstable postfix form `scrutinee.match { ... }`: `children` holds the scrutinee and
// the `.`; `match` is next.
Result<Syntax> parse_match_arms_after(Parser& p, SyntaxList children);
// `'a: loop {}`, `'a: {}`, or an unlabeled `loop`, `while` or `for` at the cursor.
Result<Syntax> parse_loop_or_labeled(Parser& p);
Result<Syntax> parse_let_expr(Parser& p, ExprMode mode);

// Ends a statement without `;`: `if`, `match`, loops, blocks (plain, labeled, `unsafe`,
// `const`, `try`), and macro calls in braces.
bool expr_is_block_like(const Syntax& e);

// An expression can start at the cursor (for the optional operands of `return`, `break`,
// ranges); a brace does not start one where struct literals are excluded.
bool can_begin_expr(const Parser& p, ExprMode mode);

// A path can start at the cursor in an expression or pattern: an identifier other than
// `_`, `::`, `<` (qualified), `self`, `Self`, `super`, `crate`, a `$p:path` group.
bool peek_value_path_start(const Parser& p);

// The parsed contents of a macro_rules fragment's none-delimited group (an expression or a
// pattern), when they are exactly a path, as the Path that `parse_path` makes of a
// `$p:path` fragment: a PathExpr's or PathPat's Path, a binding's name, or the group of a
// fragment nested in this one. The group is then left to take the path in place of its
// contents. Null, and the group unchanged, for any other contents.
std::optional<Syntax> path_in_fragment_group(Syntax& group);

// `!` and a delimited group: a macro call follows the path just parsed.
bool peek_macro_bang(const Parser& p);

// A literal token, `true` or `false`.
bool peek_literal(const Parser& p, std::size_t n = 0);

// Puts `attrs` before the node's own children.
Syntax with_attrs(SyntaxList attrs, Syntax node);

// Elements separated by commas, a trailing comma allowed, up to the end of `p` (the
// contents of a group).
template <class F>
Result<void> parse_comma_separated(Parser& p, SyntaxList& out, F&& element) {
  while (!p.at_end()) {
    HF_TRY(Syntax e, element(p));
    out.push_back(std::move(e));
    if (p.at_end()) break;
    HF_CHECK(p.expect_punct(",", out));
  }
  return {};
}

}  // namespace holdfast::syntax::body
