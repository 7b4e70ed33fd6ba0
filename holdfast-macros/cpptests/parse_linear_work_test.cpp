// The grammar decides what it looks at without parsing a subtree twice: inputs that nest
// the constructs needing look-ahead inside each other cost work in proportion to their
// size, however deep they nest. Work is the trees the parse consumes (forks included).
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "parse_test_support.hpp"
#include "syntax/parse/expressions.hpp"
#include "syntax/parse/patterns.hpp"
#include "syntax/parse/statements.hpp"
#include "syntax/parse/types.hpp"

namespace holdfast::syntax {
namespace {

using testing::count_tokens;
using testing::nest_tokens;

using ParseFn = Result<Syntax> (*)(Parser&);

struct NestedCase {
  std::string_view what;
  std::string_view level;  // `HOLE` is the next level in; `NONE(...)` a fragment's group
  std::string_view middle;
  ParseFn parse;
  int steps;  // the deepest input: about 200 levels of nesting
};

// A parse consumes each tree once; a look-ahead may consume a few trees again on a fork.
constexpr std::size_t kWorkPerToken = 2;

// Parses the case nested 1, 2, 4, ... and finally `steps` times; stops at the first
// input whose work is not linear, so that an exponential parse fails in a few steps.
::testing::AssertionResult parses_in_linear_work(const NestedCase& c) {
  for (int steps = 1;; steps = std::min(steps * 2, c.steps)) {
    TokenStream tokens = nest_tokens(c.level, c.middle, steps);
    Parser p(tokens);
    Result<Syntax> tree = c.parse(p);
    if (!tree.ok()) {
      return ::testing::AssertionFailure()
             << "x" << steps << ": " << tree.error().messages().front().text;
    }
    if (!p.at_end()) return ::testing::AssertionFailure() << "x" << steps << ": tokens left";
    if (to_string(print(tree.value())) != to_string(tokens)) {
      return ::testing::AssertionFailure() << "x" << steps << ": prints differently";
    }
    std::size_t size = count_tokens(tokens);
    if (p.tokens_consumed() > kWorkPerToken * size) {
      return ::testing::AssertionFailure() << "x" << steps << ": " << p.tokens_consumed()
                                           << " trees consumed for " << size << " tokens";
    }
    if (steps == c.steps) return ::testing::AssertionSuccess();
  }
}

TEST(ParseLinearWork, NestedLookAheads) {
  const NestedCase cases[] = {
      // A `$p:path` fragment whose generic arguments hold a block with the next one: is
      // the group a path that `::` continues, or an expression?
      {"path fragment continued by ::", "NONE(a::<{ HOLE }>)::b", "x", parse_expr, 66},
      {"path fragment naming a struct literal", "NONE(a::<{ HOLE }>) {}", "x", parse_expr, 66},
      {"path fragment of a tuple-struct pattern", "NONE(a::<{ match x { HOLE => () } }>)(y)", "z",
       parse_pattern, 50},
      {"path fragment of a struct pattern", "NONE(a::<{ match x { HOLE => () } }>) {}", "z",
       parse_pattern, 50},
      // A statement fragment: is it a `let`, past its attributes?
      {"attributes of a statement fragment", "{ NONE(#[a = { HOLE }] let x = 1); }", "x",
       parse_block, 50},
      // A statement: is it an item, past its attributes?
      {"attributes of a statement", "{ #[a = { HOLE }] x; }", "x", parse_block, 66},
      // `for<...>`: a fn pointer or a trait object, past the binder?
      {"binder of a trait object", "for<T = HOLE> Tr", "u8", parse_type, 200},
      {"binder of a fn pointer", "for<T = HOLE> fn()", "u8", parse_type, 200},
      // A lifetime: written out, or a `$lt:lifetime` fragment's group, however deep?
      {"lifetime fragment handed on in groups", "NONE(HOLE)", "'a", parse_type, 200},
      {"labels by lifetime fragments", "NONE('a): { HOLE }", "x", parse_expr, 66},
      // `0.`: a field, keeping the next suffix's dot.
      {"field access split over floats", "x.0. 0.f(HOLE)", "y", parse_expr, 66},
  };
  for (const NestedCase& c : cases) EXPECT_TRUE(parses_in_linear_work(c)) << c.what;
}

}  // namespace
}  // namespace holdfast::syntax
