/*
 * Checks the attribute lookups of SliceExt and attribute_is, and the parenthesized step of
 * ParseBufferExt, against small pieces of lexed Rust text. Attribute cases parse their tokens into
 * a list first and then query it; the parser cases drive a Parser directly and look at where it
 * stands afterwards. Errors are compared as text through the Source that lexed the input, so it
 * has to live until they are described.
 */
#include "utils/attrs.hpp"

#include <gtest/gtest.h>

#include "parse_test_support.hpp"
#include "syntax/parse/attributes.hpp"
#include "testing/source.hpp"

namespace holdfast {
namespace {

using syntax::Parser;
using testing::Source;

// The attributes of `source`'s single item.
syntax::SyntaxList attributes_of(const Source& source) {
  Parser p(source.tokens());
  auto attrs = syntax::parse_outer_attributes(p);
  // ASSERT_TRUE needs a void function, so a failed parse is recorded here and an empty list goes
  // back to the caller.
  EXPECT_TRUE(attrs.ok());
  return attrs.ok() ? std::move(attrs).value() : syntax::SyntaxList{};
}

TEST(SliceExtTest, PositionExact) {
  struct Case {
    std::string_view attrs, expected;
  } cases[] = {
      {"#[doc = \"x\"] #[pin]", "1"},
      {"#[doc = \"x\"] #[holdfast::pin] #[::pin]", "none"},
      {"#[pin] #[pin]", "1:7-1:8: duplicate #[pin] attribute"},
      {"#[pin] #[pin(x)]", "1:7-1:8: duplicate #[pin] attribute"},
      {"#[pin(x)]", "1:5-1:5: unexpected token in attribute"},
      {"#[pin = 1]", "1:6-1:6: unexpected token in attribute"},
      {"#[pin[x]]", "1:5-1:5: unexpected token in attribute"},
  };
  // Columns count from 0 and both ends of a range are token starts: in `#[pin] #[pin]` the second
  // `#` is at 7 and its bracket at 8, giving 1:7-1:8. A repeated `#[pin(x)]` reports the
  // duplicate, not its arguments.
  for (const Case& c : cases) {
    Source source(c.attrs);
    auto attrs = attributes_of(source);
    auto found = SliceExt(attrs).position_exact("pin");
    // Folds error, index and no match into one string; ok() is tested first because value() needs
    // a success.
    std::string got = !found.ok()                 ? source.describe(found.error())
                      : found.value().has_value() ? std::to_string(*found.value())
                                                  : "none";
    EXPECT_EQ(got, c.expected) << c.attrs;
  }
}

TEST(SliceExtTest, FindReturnsTheFirstMatchWhateverItsForm) {
  Source source("#[holdfast::pin] #[pin = 1] #[pin]");
  auto attrs = attributes_of(source);
  // Compares addresses: the result points into `attrs`. Index 0 is skipped for its qualified path,
  // and index 1 matches despite its `= 1`.
  EXPECT_EQ(SliceExt(attrs).find("pin"), &attrs[1]);
  EXPECT_EQ(SliceExt(attrs).find("holdfast"), nullptr);
}

// Attributes written through macro fragments reach the macros in none-delimited groups:
// `#[$m]` with `$m:meta` = `pin`, or `#[$p(..)]` with `$p:path` = `repr`. They are the same
// attributes, so every lookup sees through the groups.
TEST(SliceExtTest, LooksThroughMacroFragments) {
  auto attrs_of = [](syntax::TokenStream tokens) {
    Parser p(tokens);
    auto attrs = syntax::parse_outer_attributes(p);
    EXPECT_TRUE(attrs.ok());
    return attrs.ok() ? std::move(attrs).value() : syntax::SyntaxList{};
  };
  auto in_brackets = [](std::string_view outer, std::string_view meta, std::size_t index) {
    syntax::TokenStream tokens = testing::lex(outer);
    // Token 0 is `#` and token 1 the bracket group; `index` counts inside the brackets.
    testing::edit_contents(tokens.at(1), [&](syntax::TokenStream& inside) {
      inside.at(index) = testing::none_group(testing::lex(meta));
    });
    return tokens;
  };

  auto whole = attrs_of(in_brackets("#[x]", "pin", 0));
  auto found = SliceExt(whole).position_exact("pin");
  ASSERT_TRUE(found.ok());
  EXPECT_EQ(found.value(), std::optional<std::size_t>(0));

  auto with_args = attrs_of(in_brackets("#[x]", "pin(x)", 0));
  // The group hides neither the name nor the arguments: the exact lookup still rejects `(x)`,
  // while find accepts it.
  EXPECT_FALSE(SliceExt(with_args).position_exact("pin").ok());
  EXPECT_EQ(SliceExt(with_args).find("pin"), &with_args[0]);

  // Only `x` is replaced, so `(packed)` stays outside the group that holds `repr`.
  auto path_only = attrs_of(in_brackets("#[x(packed)]", "repr", 0));
  EXPECT_TRUE(attribute_is(path_only[0], "repr"));
  EXPECT_FALSE(attribute_is(path_only[0], "x"));

  auto holdfast = attrs_of(in_brackets("#[x]", "holdfast(project = P)", 0));
  EXPECT_EQ(SliceExt(holdfast).find("holdfast"), &holdfast[0]);

  // A qualified path stays what it is inside a group too.
  auto qualified = attrs_of(in_brackets("#[x]", "holdfast::pin", 0));
  EXPECT_EQ(SliceExt(qualified).find("pin"), nullptr);
}

TEST(ParseBufferExtTest, Parenthesized) {
  Source ok("(x) y");
  Parser p(ok.tokens());
  auto inner = ParseBufferExt(p).parenthesized();
  ASSERT_TRUE(inner.ok());
  EXPECT_TRUE(inner.value().peek_keyword("x"));
  // The outer parser has moved past the whole group, while `inner` reads its contents.
  EXPECT_TRUE(p.peek_keyword("y"));

  Source bracket("[x]");
  Parser q(bracket.tokens());
  auto failed = ParseBufferExt(q).parenthesized();
  ASSERT_FALSE(failed.ok());
  EXPECT_EQ(bracket.describe(failed.error()), "1:0-1:0: expected parentheses");
  // A failed call consumes nothing, so the bracket group is still next.
  EXPECT_TRUE(q.peek_group(syntax::Delimiter::Bracket));

  Source empty("");
  Parser r(empty.tokens());
  auto at_end = ParseBufferExt(r).parenthesized();
  // With no token left to point at, the error falls back to the call site.
  ASSERT_FALSE(at_end.ok());
  EXPECT_EQ(empty.describe(at_end.error()),
            "call site-call site: unexpected end of input, expected parentheses");
}

}  // namespace
}  // namespace holdfast
