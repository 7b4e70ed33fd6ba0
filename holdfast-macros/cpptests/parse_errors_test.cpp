// The parser's error messages across the grammars, each at the token it blames: the
// offending token, or at the end of a group its closing delimiter (the call site at the
// end of the whole input).
#include <gtest/gtest.h>

#include <string_view>

#include "parse_test_support.hpp"
#include "syntax/parse/expressions.hpp"
#include "syntax/parse/items.hpp"
#include "syntax/parse/patterns.hpp"
#include "syntax/parse/statements.hpp"
#include "syntax/parse/types.hpp"

namespace holdfast::syntax {
namespace {

using testing::tree_of;

// Both halves of a position are line and start column, columns counted from zero: the first for
// the first token blamed, the second for the last. The two-letter `fn` in `struct S { fn: u8 }` is
// therefore `1:11-1:11`. In `[if let x]` the input ends inside the brackets, so the error sits on
// the `]` at column 9, whereas `fn f` ends with no delimiter to blame and reports the call site.
TEST(ParseErrors, EachMessageAtTheOffendingTokenOrTheGroupsClose) {
  // Each row names its own parse function, which lets one table put the same message through
  // several grammars. Rows are grouped by message; a new message needs a row for the offending
  // token and, where the input can run out, one for a closing delimiter and one for the call site.
  const struct {
    Result<Syntax> (*parse)(Parser&);
    std::string_view text;
    std::string_view error;
  } cases[] = {
      {parse_expr, "if let x 1 {}", "error 1:9-1:9: expected `=`"},
      {parse_expr, "while let Some(x) {}", "error 1:18-1:18: expected `=`"},
      {parse_expr, "[if let x]", "error 1:9-1:9: unexpected end of input, expected `=`"},

      {parse_item, "fn f {}", "error 1:5-1:5: expected `(`"},
      {parse_type, "fn -> u8", "error 1:3-1:3: expected `(`"},
      {parse_expr, "builtin # offset_of[S]", "error 1:19-1:19: expected `(`"},
      {parse_item, "trait T { fn f }", "error 1:15-1:15: unexpected end of input, expected `(`"},
      {parse_item, "fn f", "error call site-call site: unexpected end of input, expected `(`"},

      {parse_item, "struct 1 {}", "error 1:7-1:7: expected identifier"},
      {parse_expr, "x.'a", "error 1:2-1:2: expected identifier"},
      {parse_item, "struct fn {}", "error 1:7-1:7: expected identifier, found keyword `fn`"},
      {parse_item, "struct S { fn: u8 }",
       "error 1:11-1:11: expected identifier, found keyword `fn`"},
      {parse_item, "enum E { fn }", "error 1:9-1:9: expected identifier, found keyword `fn`"},
      {parse_item, "mod self;", "error 1:4-1:4: expected identifier, found keyword `self`"},
      {parse_item, "use a::{b, fn};", "error 1:11-1:11: expected identifier, found keyword `fn`"},

      {parse_item, "struct S { pub }",
       "error 1:15-1:15: unexpected end of input, expected identifier"},
      {parse_item, "impl X { fn }",
       "error 1:12-1:12: unexpected end of input, expected identifier"},
      {parse_expr, "(x.)", "error 1:3-1:3: unexpected end of input, expected identifier"},

      {parse_item, "enum E { A B }", "error 1:11-1:11: expected `,`"},
      {parse_item, "fn f(&self x) {}", "error 1:11-1:11: expected `,`"},
      {parse_expr, "[a b]", "error 1:3-1:3: expected `,`"},
      {parse_pattern, "S { a b }", "error 1:6-1:6: expected `,`"},

      // What a group's grammar leaves over, and what follows a complete parse.
      {parse_expr, "S { ..a, b }", "error 1:7-1:7: unexpected token"},
      {parse_type, "[u8; 3 4]", "error 1:7-1:7: unexpected token"},
      {parse_item, "#[a b] fn f() {}", "error 1:4-1:4: unexpected token"},
      {parse_expr, "(a,) b", "error 1:5-1:5: unexpected token"},

      {parse_item, "struct S { a: }", "error 1:14-1:14: unexpected end of input, expected type"},
      {parse_item, "fn f(x: ) {}", "error 1:8-1:8: unexpected end of input, expected type"},
      {parse_item, "trait T { fn f() -> }",
       "error 1:20-1:20: unexpected end of input, expected type"},
      {parse_expr, "match x { A => }",
       "error 1:15-1:15: unexpected end of input, expected an expression"},
      {parse_block, "{ let x = 1 else {} }",
       "error 1:20-1:20: unexpected end of input, expected `;`"},
      {parse_pattern, "&",
       "error call site-call site: unexpected end of input, expected a pattern"},
  };
  // The helper gives back either the tree or the error as text, so a row that wrongly parses fails
  // too, and the mismatch shows the tree it produced. The source text is streamed to identify the
  // row, as the loop has no other label.
  for (const auto& c : cases) EXPECT_EQ(tree_of(c.text, c.parse), c.error) << c.text;
}

}  // namespace
}  // namespace holdfast::syntax
