// The generics helpers, checked on the Rust they print.
#include "syntax/generics_helpers.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "parse_test_support.hpp"
#include "syntax/ast/generics.hpp"
#include "syntax/ast/items.hpp"
#include "syntax/parse/generics.hpp"
#include "syntax/parse/items.hpp"
#include "syntax/parse/paths.hpp"
#include "syntax/parse/types.hpp"
#include "testing/token_diff.hpp"

namespace holdfast::syntax {
namespace {

using testing::lex;
using testing::parse_all;

// The helpers take the two parts separately, and append_where_predicate and make_where_clause
// change the where tree they are given, so the tests parse a struct afresh for each case.
struct Parsed {
  Syntax generics;
  Syntax where;
};

// The generics and where clause of `struct S<...> where ... {}` written as `text`.
Parsed parse_struct_generics(std::string_view text) {
  auto r = parse_all(lex(text), parse_item);
  EXPECT_TRUE(r.ok()) << text;
  // An ASSERT macro returns void and cannot be used in a function with a result, so a parse
  // failure is recorded with EXPECT above and the caller goes on with bare nodes of the right
  // kinds.
  if (!r.ok()) return {Syntax::node(SyntaxKind::Generics), Syntax::node(SyntaxKind::WhereClause)};
  const ast::Struct item(r.value());
  return {item.generics().syntax(), item.where_clause().syntax()};
}

std::string printed(const Syntax& tree) { return std::string(to_string(print(tree))); }

// The impl form keeps bounds and attributes and drops defaults; the type form keeps just the
// names. So `const N: usize = 3` becomes `const N : usize` in the first and `N` in the second. A
// trailing comma survives in both, and a struct without angle brackets gives empty text, not `<>`.
TEST(GenericsHelpers, SplitForImpl) {
  struct Case {
    const char* item;
    const char* impl_form;
    const char* type_form;
    const char* where;
  };
  const Case cases[] = {
      {"struct S<'a: 'b, 'b, #[cfg(x)] T: Clone + 'a = u8, const N: usize = 3, U> where T: "
       "Copy {}",
       "< 'a : 'b , 'b , # [cfg (x)] T : Clone + 'a , const N : usize , U >",
       "< 'a , 'b , T , N , U >", "where T : Copy"},
      {"struct S<T = u8,>;", "< T ,>", "< T ,>", ""},
      {"struct S;", "", "", ""},
      {"struct S<>;", "<>", "<>", ""},
  };
  for (const Case& c : cases) {
    Parsed g = parse_struct_generics(c.item);
    SplitGenerics split = split_for_impl(g.generics, g.where);
    EXPECT_EQ(printed(split.impl_generics), c.impl_form) << c.item;
    EXPECT_EQ(printed(split.type_generics), c.type_form) << c.item;
    EXPECT_EQ(printed(split.where_clause), c.where) << c.item;
    // The forms are trees of their grammar: the type form is what a path's arguments parse to.
    if (split.type_generics.children().size() > 2) {
      auto reparsed = parse_all(print(split.type_generics), parse_generic_args);
      ASSERT_TRUE(reparsed.ok()) << c.item;
      // Two different trees can print the same text, so the comparison is of the tree dumps and
      // not of the printed forms.
      EXPECT_EQ(debug_tree(reparsed.value()), debug_tree(split.type_generics)) << c.item;
    }
  }
}

TEST(GenericsHelpers, SplitKeepsSpansOfTheInput) {
  Parsed g = parse_struct_generics("struct S<T: Copy = u8>;");
  SplitGenerics split = split_for_impl(g.generics, g.where);
  TokenStream original = print(g.generics);
  TokenStream impl_form = print(split.impl_generics);
  ASSERT_EQ(impl_form.size(), 5u);  // `<`, `T`, `:`, `Copy`, `>`
  EXPECT_EQ(impl_form[1].span(), original[1].span());
  // The original has seven tokens, `<`, `T`, `:`, `Copy`, `=`, `u8`, `>`, and the impl form five.
  // The closing `>` therefore moves from index 6 to index 4, while `T` stays at index 1 in both
  // forms.
  EXPECT_EQ(impl_form[4].span(), original.back().span());
  EXPECT_EQ(print(split.type_generics)[1].span(), original[1].span());
}

// The difference between two streams (kinds, texts, spacing, spans), empty when they match.
std::string token_difference(TokenSpan expected, TokenSpan actual) {
  auto diff = testing::first_difference(expected, actual);
  return diff ? diff->what : std::string();
}

// Each case goes through two routes, predicates appended to the tree and token text appended to a
// WhereTokens, which have to agree. A comma already there is reused: `where T: Copy,` plus `T:
// Unpin` gives one comma between them, and a clause that is absent or has no predicates gets none
// before the first.
TEST(GenericsHelpers, WherePredicatesGetCommasOnlyWhenNeeded) {
  struct Case {
    const char* item;
    std::vector<const char*> predicates;
    const char* after;
  };
  const Case cases[] = {
      {"struct S<T>;", {"T: Unpin"}, "where T : Unpin"},
      {"struct S<T> where T: Copy {}", {"T: Unpin"}, "where T : Copy , T : Unpin"},
      {"struct S<T> where T: Copy, {}", {"T: Unpin"}, "where T : Copy , T : Unpin"},
      {"struct S<T> where {}", {"T: Unpin"}, "where T : Unpin"},
      {"struct S<T>;",
       {"'a: 'b", "for<'x> T: Fn(&'x u8)"},
       "where 'a : 'b , for < 'x > T : Fn (& 'x u8)"},
      {"struct S<T> where T: Copy, {}",
       {"T: Unpin", "Vec<T>: Send"},
       "where T : Copy , T : Unpin , Vec < T >: Send"},
  };
  const Span span = Span::from_index(7);
  for (const Case& c : cases) {
    Parsed as_nodes = parse_struct_generics(c.item);
    // Built before the loop, while the clause is still the one in the input. Built after an
    // append, it would start with that predicate and then be given it a second time.
    WhereTokens as_tokens(as_nodes.where);
    for (const char* text : c.predicates) {
      auto predicate = parse_all(lex(text), parse_where_predicate);
      ASSERT_TRUE(predicate.ok()) << text;
      append_where_predicate(as_nodes.where, predicate.value(), span);
      // The predicate is lexed again here, so the span comparison below also needs both lexings of
      // one text to give its tokens the same spans.
      as_tokens.append(lex(text), span);
    }
    EXPECT_EQ(printed(as_nodes.where), c.after) << c.item;
    // Printing the tokens is printing the tree: the same punctuation at the same spans.
    EXPECT_EQ(token_difference(print(as_nodes.where), as_tokens.tokens()), "") << c.item;
    // The result is a where clause the parser reads back the same.
    auto reparsed = parse_all(print(as_nodes.where), parse_where_clause);
    ASSERT_TRUE(reparsed.ok()) << c.item;
    EXPECT_EQ(debug_tree(reparsed.value()), debug_tree(as_nodes.where)) << c.item;
  }
}

TEST(GenericsHelpers, WhereTokensLeaveTheClauseWithoutPredicatesAsItIs) {
  for (const char* item :
       {"struct S<T>;", "struct S<T> where {}", "struct S<T> where T: Copy {}"}) {
    Parsed g = parse_struct_generics(item);
    // The tree's own print is the expected value, so a `where` or a comma that WhereTokens adds
    // without being asked shows up as a difference.
    EXPECT_EQ(token_difference(print(g.where), WhereTokens(g.where).tokens()), "") << item;
  }
}

// The self type is the tree the parser gives for `Item<args>`, so that what reads it (the
// `Self` rewrite adds turbofishes to its arguments) sees no difference, and its tokens
// are the input's own.
TEST(GenericsHelpers, ItemTypeIsTheTypeTheParserReads) {
  struct Case {
    const char* item;
    const char* type;
  };
  // These strings are in the spacing of text_of, not of printed, which is why the empty list reads
  // `< >` here and `<>` in SplitForImpl. The last case shows a trailing comma carried into the
  // type.
  const Case cases[] = {
      {"struct S;", "S"},
      {"struct S<>;", "S < >"},
      {"struct r#S<T>;", "r#S < T >"},
      {"struct S<'a, T, const N: usize>;", "S < 'a , T , N >"},
      {"struct S<'a: 'b, 'b, #[cfg(x)] T: Clone + 'a = u8, const N: usize = 3, U,> where T: "
       "Copy {}",
       "S < 'a , 'b , T , N , U , >"},
  };
  for (const Case& c : cases) {
    auto item = parse_all(lex(c.item), parse_item);
    ASSERT_TRUE(item.ok()) << c.item;
    const ast::Struct view(item.value());
    SplitGenerics split = split_for_impl(view.generics().syntax(), view.where_clause().syntax());
    // The name is passed on as the token itself, not as text, which keeps both its span and the
    // `r#` of a raw name such as `r#S`.
    const TokenTree& ident = ast::Item(item.value()).name()->ident();
    Syntax type = item_type(ident, split.type_generics);
    EXPECT_EQ(testing::text_of(print(type)), c.type) << c.item;
    const auto violation = testing::shape_violation(type);
    EXPECT_FALSE(violation.has_value()) << c.item << ": " << violation.value_or("");
    auto reparsed = parse_all(print(type), parse_type);
    ASSERT_TRUE(reparsed.ok()) << c.item;
    EXPECT_EQ(debug_tree(type), debug_tree(reparsed.value())) << c.item;
    // The expected stream is the name token followed by the printed type form. token_difference
    // compares spans as well, so a type rebuilt from equal text at other spans would fail.
    TokenStream expected{ident};
    print_to(split.type_generics, expected);
    EXPECT_EQ(token_difference(expected, print(type)), "") << c.item;
  }
}

TEST(GenericsHelpers, MakeWhereClauseAddsTheKeywordOnce) {
  Parsed g = parse_struct_generics("struct S<T>;");
  Span span = Span::from_index(42);
  make_where_clause(g.where, span);
  EXPECT_EQ(printed(g.where), "where");
  EXPECT_EQ(print(g.where)[0].span(), span);
  // The second call finds the keyword in place and must leave the clause alone; a repeated keyword
  // would print as `where where`.
  make_where_clause(g.where, span);
  EXPECT_EQ(printed(g.where), "where");

  Parsed h = parse_struct_generics("struct S<T> where T: Copy {}");
  make_where_clause(h.where, span);
  EXPECT_EQ(printed(h.where), "where T : Copy");
}

TEST(GenericsHelpers, ParametersByKindInOrder) {
  Parsed g = parse_struct_generics("struct S<'a, T, const N: usize, 'b, U: Copy>;");
  // The lists hold pointers to nodes, so the parsed struct is kept in a local while they are read.
  // A lifetime's identifier has no quote, hence "a" and "b" for `'a` and `'b`.
  auto names = [](const syntax::ArenaVec<const Syntax*>& params) {
    std::vector<std::string> out;
    for (const Syntax* p : params) out.emplace_back(ast::GenericParam(*p).ident().text());
    return out;
  };
  EXPECT_EQ(names(lifetime_params(g.generics)), (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(names(type_params(g.generics)), (std::vector<std::string>{"T", "U"}));
  EXPECT_EQ(names(const_params(g.generics)), (std::vector<std::string>{"N"}));
  EXPECT_TRUE(lifetime_params(parse_struct_generics("struct S;").generics).empty());
}

}  // namespace
}  // namespace holdfast::syntax
