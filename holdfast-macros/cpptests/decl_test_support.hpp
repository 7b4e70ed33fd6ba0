// Helpers for the declaration grammar tests: parse lexed Rust text completely, show the
// tree or the error with its position, and build none-delimited groups as macro_rules
// fragments arrive.
#pragma once

#include <string>
#include <string_view>
#include <utility>

#include <gtest/gtest.h>

#include "syntax/parse/parser.hpp"
#include "testing/source.hpp"

namespace holdfast::syntax::testing {

using holdfast::testing::Source;

// Wraps tokens in a none-delimited group, as a macro_rules fragment arrives.
inline TokenTree none_group(TokenStream tokens) {
  return TokenTree::group(Delimiter::None, std::move(tokens), Span::call_site());
}

// Parses all of `tokens` with `parse`, failing on leftover tokens.
template <class F>
Result<Syntax> parse_all(const TokenStream& tokens, F&& parse) {
  Parser p(tokens);
  HF_TRY(Syntax tree, parse(p));
  HF_CHECK(p.expect_end());
  return tree;
}

// Parses `text` completely and returns the debug tree, or `error LINE:COLUMN: message`
// (`error call site: ...` at the end of the input). A tree must print back its input.
template <class F>
std::string tree_or_error(std::string_view text, F&& parse) {
  Source source(text);
  auto result = parse_all(source.tokens(), parse);
  if (!result.ok()) {
    const ErrorMessage& m = result.error().messages().front();
    return "error " + source.where(m.start) + ": " + m.text;
  }
  EXPECT_EQ(to_string(print(result.value())), to_string(source.tokens())) << text;
  return debug_tree(result.value());
}

// The tokens of `text`.
inline TokenStream lex(std::string_view text) { return Source(text).take_tokens(); }

}  // namespace holdfast::syntax::testing
