#include "utils/attrs.hpp"

#include <gtest/gtest.h>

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
  for (const Case& c : cases) {
    Source source(c.attrs);
    auto attrs = attributes_of(source);
    auto found = SliceExt(attrs).position_exact("pin");
    std::string got = !found.ok()                 ? source.describe(found.error())
                      : found.value().has_value() ? std::to_string(*found.value())
                                                  : "none";
    EXPECT_EQ(got, c.expected) << c.attrs;
  }
}

TEST(SliceExtTest, FindReturnsTheFirstMatchWhateverItsForm) {
  Source source("#[holdfast::pin] #[pin = 1] #[pin]");
  auto attrs = attributes_of(source);
  EXPECT_EQ(SliceExt(attrs).find("pin"), &attrs[1]);
  EXPECT_EQ(SliceExt(attrs).find("holdfast"), nullptr);
}

TEST(ParseBufferExtTest, Parenthesized) {
  Source ok("(x) y");
  Parser p(ok.tokens());
  auto inner = ParseBufferExt(p).parenthesized();
  ASSERT_TRUE(inner.ok());
  EXPECT_TRUE(inner.value().peek_keyword("x"));
  EXPECT_TRUE(p.peek_keyword("y"));

  Source bracket("[x]");
  Parser q(bracket.tokens());
  auto failed = ParseBufferExt(q).parenthesized();
  ASSERT_FALSE(failed.ok());
  EXPECT_EQ(bracket.describe(failed.error()), "1:0-1:0: expected parentheses");
  EXPECT_TRUE(q.peek_group(syntax::Delimiter::Bracket));

  Source empty("");
  Parser r(empty.tokens());
  auto at_end = ParseBufferExt(r).parenthesized();
  ASSERT_FALSE(at_end.ok());
  EXPECT_EQ(empty.describe(at_end.error()),
            "call site-call site: unexpected end of input, expected parentheses");
}

}  // namespace
}  // namespace holdfast
