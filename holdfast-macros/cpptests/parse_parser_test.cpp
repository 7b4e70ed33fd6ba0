// The parse cursor as a value: copies and moves of parsers, in whatever order they die,
// keep counting nesting against the limit (under AddressSanitizer, a parser that wrote
// through a dead counter fails here).
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "parse_test_support.hpp"
#include "syntax/parse/types.hpp"

namespace holdfast::syntax {
namespace {

using testing::lex;
using testing::nest_tokens;

bool refused_as_too_deep(Result<Syntax> r) {
  return !r.ok() &&
         r.error().messages().front().text.find("nested too deeply") != std::string::npos;
}

// `[[...[u8]...]]`: each level one level of nesting.
TokenStream slices(int depth) { return nest_tokens("[HOLE]", "u8", depth); }

TEST(ParseParser, CopyOutlivesTheOriginal) {
  TokenStream ok = slices(kMaxNestingDepth);
  TokenStream deep = slices(kMaxNestingDepth + 1);
  for (const TokenStream* input : {&ok, &deep}) {
    auto original = std::make_unique<Parser>(*input);
    Parser copy = *original;
    original.reset();
    Result<Syntax> r = parse_type(copy);
    if (input == &ok) {
      EXPECT_TRUE(r.ok() && copy.at_end());
    } else {
      EXPECT_TRUE(refused_as_too_deep(std::move(r)));
    }
  }
}

TEST(ParseParser, MovedParserOutlivesItsSource) {
  TokenStream deep = slices(kMaxNestingDepth + 1);
  auto original = std::make_unique<Parser>(deep);
  Parser moved = std::move(*original);
  // A parser moved from is still a parser at the same place.
  EXPECT_TRUE(refused_as_too_deep(parse_type(*original)));
  original.reset();
  EXPECT_TRUE(refused_as_too_deep(parse_type(moved)));
}

// Parsers kept in a container move when it grows; a group entered from one of them, and
// a fork of it, keep working after the original storage is gone.
TEST(ParseParser, ParsersInAGrowingVector) {
  TokenStream group = lex("(u8, [u16])");
  std::vector<Parser> parsers;
  parsers.emplace_back(group);
  std::optional<Parser> inner = parsers[0].enter(*parsers[0].peek());
  for (int i = 0; i < 64; ++i) parsers.emplace_back(group);
  parsers.erase(parsers.begin());
  Parser fork = *inner;
  inner.reset();
  Result<Syntax> first = parse_type(fork);
  ASSERT_TRUE(first.ok());
  EXPECT_EQ(to_string(print(first.value())), "u8");
  SyntaxList comma;
  ASSERT_TRUE(fork.expect_punct(",", comma).ok());
  Result<Syntax> second = parse_type(fork);
  ASSERT_TRUE(second.ok());
  EXPECT_EQ(to_string(print(second.value())), "[u16]");
}

// Runs `f` with `levels` levels of nesting open on `p`.
template <class F>
void with_levels_open(Parser& p, int levels, F&& f) {
  if (levels == 0) return f();
  auto level = p.nest();
  with_levels_open(p, levels - 1, f);
}

// A fork shares the depth of the parser it was taken from, so that looking ahead deep
// inside a nested parse counts the levels already open.
TEST(ParseParser, ForkCountsTheLevelsOpenWhereItWasTaken) {
  TokenStream tokens = slices(1);
  Parser p(tokens);
  with_levels_open(p, kMaxNestingDepth, [&p] {
    Parser fork = p;
    EXPECT_TRUE(refused_as_too_deep(parse_type(fork)));
  });
  Parser later = p;
  EXPECT_TRUE(parse_type(later).ok());
}

}  // namespace
}  // namespace holdfast::syntax
