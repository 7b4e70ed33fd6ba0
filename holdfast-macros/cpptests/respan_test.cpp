#include "utils/respan.hpp"

#include <gtest/gtest.h>

#include <string>

#include "parse_test_support.hpp"
#include "syntax/parse/types.hpp"

namespace holdfast {
namespace {

using syntax::Span;
using syntax::Syntax;
using syntax::TokenStream;
using syntax::TokenTree;

const Span kNew = Span::from_index(700);

// Respanning a type: the kind and the text stay; every top-level token, and the
// delimiters of top-level groups, take the span; what is inside a group keeps its span.
TEST(Respan, TopLevelTokensAndGroupDelimitersTakeTheSpan) {
  struct Case {
    std::string_view type;
    syntax::SyntaxKind kind;
  } cases[] = {
      {"Foo<T>", syntax::SyntaxKind::TypePath},
      {"crate::Foo<'a, T, N>", syntax::SyntaxKind::TypePath},
      {"Foo<(A, B)>", syntax::SyntaxKind::TypePath},
      {"Foo<[u8; 3], { N }>", syntax::SyntaxKind::TypePath},
      {"(A, B)", syntax::SyntaxKind::TypeTuple},
  };
  for (const Case& c : cases) {
    TokenStream tokens = testing::lex(c.type);
    auto parsed = testing::parse_all(tokens, syntax::parse_type);
    ASSERT_TRUE(parsed.ok()) << c.type;
    Syntax respanned = respan(parsed.value(), kNew);
    EXPECT_TRUE(respanned.is(c.kind)) << c.type;

    TokenStream out = syntax::print(respanned);
    EXPECT_EQ(syntax::to_string(out), syntax::to_string(tokens)) << c.type;
    ASSERT_EQ(out.size(), tokens.size()) << c.type;
    for (std::size_t i = 0; i < out.size(); ++i) {
      EXPECT_EQ(out[i].span(), kNew) << c.type << " " << out[i].to_string();
      if (!out[i].is_group()) continue;
      EXPECT_EQ(out[i].span_open(), kNew) << c.type;
      EXPECT_EQ(out[i].span_close(), kNew) << c.type;
      ASSERT_EQ(out[i].stream().size(), tokens[i].stream().size()) << c.type;
      for (std::size_t j = 0; j < out[i].stream().size(); ++j) {
        EXPECT_EQ(out[i].stream()[j].span(), tokens[i].stream()[j].span()) << c.type;
        EXPECT_NE(out[i].stream()[j].span(), kNew) << c.type;
      }
    }
    // The node respanned is a copy: the original keeps its spans.
    EXPECT_EQ(syntax::print(parsed.value()).front().span(), tokens.front().span()) << c.type;
  }
}

}  // namespace
}  // namespace holdfast
