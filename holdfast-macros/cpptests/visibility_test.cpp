/*
 * Checks that determine_visibility turns a bare pub into pub(crate) and leaves other visibilities
 * as they were. Each case is lexed, parsed to a tree, passed through the function and printed
 * again, so text, spans and tree shape can be compared with the input. Both tests also wrap a
 * visibility in a none-delimited group.
 */
#include "utils/visibility.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "parse_test_support.hpp"
#include "syntax/ast/common.hpp"
#include "syntax/parse/visibility.hpp"

namespace holdfast {
namespace {

using syntax::Syntax;
using syntax::TokenSpan;
using syntax::TokenStream;
using syntax::TokenTree;
using testing::lex;

Syntax parsed_visibility(TokenSpan tokens) {
  syntax::Parser p(tokens);
  auto vis = syntax::parse_visibility(p);
  // The parse must consume the whole input, or leftover tokens would go unnoticed.
  EXPECT_TRUE(vis.ok() && p.at_end()) << syntax::to_string(tokens);
  // The expectation above does not stop the test, so a failed parse still has to return a tree,
  // here a Visibility node without children.
  return vis.ok() ? std::move(vis).value() : Syntax::node(syntax::SyntaxKind::Visibility);
}

// Every span in the stream, group delimiters and contents included.
void expect_spans(TokenSpan tokens, syntax::Span span, const std::string& where) {
  for (const TokenTree& t : tokens) {
    EXPECT_EQ(t.span(), span) << where << ": " << t.to_string();
    if (!t.is_group()) continue;
    EXPECT_EQ(t.span_open(), span) << where;
    EXPECT_EQ(t.span_close(), span) << where;
    // Recursion reaches the crate inside the parentheses, which must carry the same span as the
    // pub.
    expect_spans(t.stream(), span, where);
  }
}

TEST(DetermineVisibility, BarePubBecomesCrateVisibleAtThePub) {
  TokenStream bare = lex("pub");
  TokenStream fragment = {testing::none_group(lex("pub"))};
  // The views borrow from bare and fragment, which are named variables and so outlive the loop.
  for (TokenSpan tokens : {bare, fragment}) {
    Syntax vis = determine_visibility(parsed_visibility(tokens));
    EXPECT_TRUE(vis.is(syntax::SyntaxKind::Visibility));
    TokenStream printed = syntax::print(vis);
    EXPECT_EQ(syntax::to_string(printed), "pub (crate)");
    // In the wrapped case the first token is the group, so the expected span is taken from the pub
    // inside it.
    syntax::Span pub = tokens[0].is_group() ? tokens[0].stream()[0].span() : tokens[0].span();
    expect_spans(printed, pub, std::string(syntax::to_string(tokens)));
    // The tree the parser gives for `pub(crate)`, so the views read it as a restriction.
    EXPECT_EQ(syntax::debug_tree(vis), syntax::debug_tree(parsed_visibility(printed)));
    EXPECT_EQ(syntax::ast::Visibility(vis).bare_pub(), nullptr);
    const auto violation = testing::shape_violation(vis);
    EXPECT_FALSE(violation.has_value()) << violation.value_or("");
    // New tokens: none may carry an origin, or the bridge would send back the input's `pub`.
    for (const TokenTree& t : printed) EXPECT_EQ(t.origin(), syntax::kNoOrigin);
  }
}

TEST(DetermineVisibility, EveryOtherVisibilityIsCopied) {
  // The empty text stands for no visibility at all: it must print no tokens, and the span loop
  // below then has nothing to compare.
  syntax::ArenaVec<TokenStream> cases;
  for (const char* text : {"", "pub(crate)", "pub(self)", "pub(super)", "pub(in crate::a)"}) {
    cases.push_back(lex(text));
  }
  cases.push_back({testing::none_group(lex("pub(crate)"))});
  for (TokenSpan tokens : cases) {
    std::string text(syntax::to_string(tokens));
    Syntax vis = determine_visibility(parsed_visibility(tokens));
    TokenStream printed = syntax::print(vis);
    EXPECT_EQ(syntax::to_string(printed), syntax::to_string(tokens)) << text;
    // Stops the test on a size mismatch, because the loop indexes printed by the input's length.
    ASSERT_EQ(printed.size(), tokens.size()) << text;
    for (std::size_t i = 0; i < tokens.size(); ++i) {
      EXPECT_EQ(printed[i].span(), tokens[i].span()) << text;
      // For pub(crate) the loop sees two tokens, pub and the group, and the closing delimiter has
      // a span of its own to keep.
      EXPECT_EQ(printed[i].span_close(), tokens[i].span_close()) << text;
    }
  }
}

}  // namespace
}  // namespace holdfast
