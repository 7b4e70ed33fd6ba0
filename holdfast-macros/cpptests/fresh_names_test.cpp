// The names generated code declares, lengthened until the input spells none of them.
#include "utils/fresh_names.hpp"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "parse_test_support.hpp"

namespace holdfast {
namespace {

using testing::lex;
using testing::mark_none_groups;

// `text` lexed, with `NONE(..)` as none-delimited groups (see mark_none_groups).
syntax::TokenStream input(std::string_view text) { return mark_none_groups(lex(text)); }

TEST(InputNames, CountsEveryIdentifierAtAnyDepth) {
  struct Case {
    std::string_view text, name;
    bool spelled;
  } cases[] = {
      {"struct S { a: u8 }", "a", true},
      {"struct S { a: u8 }", "b", false},
      {"f(x)", "x", true},
      {"[y; 2]", "y", true},
      {"{ z }", "z", true},
      {"a((({ [deep] })))", "deep", true},
      // What a macro_rules fragment hands over, also inside other groups.
      {"NONE(w)", "w", true},
      {"(NONE(a::NONE(v)))", "v", true},
      // A raw identifier by its name; the `r#` is not part of it.
      {"r#type", "type", true},
      {"r#type", "r#type", false},
      // Only identifiers: not the text of literals, nor part of an identifier.
      {"\"hidden\" 'c' 1u8", "hidden", false},
      {"\"hidden\" 'c' 1u8", "u8", false},
      {"thisone", "this", false},
  };
  for (const Case& c : cases) {
    const syntax::TokenStream tokens = input(c.text);
    EXPECT_EQ(InputNames(tokens).contains(c.name), c.spelled) << c.text << " / " << c.name;
  }
}

TEST(InputNames, FreshExtendsTheBaseUntilTheInputDoesNotSpellIt) {
  struct Case {
    std::string_view text, base, fresh;
  } cases[] = {
      {"", "__guard", "__guard"},
      {"__guard", "__guard", "__guard_"},
      {"__guard (__guard_) [NONE(__guard__)]", "__guard", "__guard___"},
      // The first free length, even when a longer one is taken.
      {"__guard __guard__", "__guard", "__guard_"},
      // Only the exact spelling takes a name.
      {"__guard__ guard __Guard", "__guard", "__guard"},
      {"r#this", "this", "this_"},
  };
  for (const Case& c : cases) {
    const syntax::TokenStream tokens = input(c.text);
    EXPECT_EQ(InputNames(tokens).fresh(std::string(c.base)), c.fresh) << c.text;
  }
}

TEST(InputNames, FreshIdentIsAPlainIdentifierAtTheSpan) {
  const syntax::TokenStream tokens = input("__self r#__self_");
  const syntax::Span span = syntax::Span::from_index(5);
  const syntax::TokenTree ident = InputNames(tokens).fresh_ident("__self", span);
  EXPECT_TRUE(ident.is_ident("__self__"));
  EXPECT_EQ(ident.span(), span);
}

}  // namespace
}  // namespace holdfast
