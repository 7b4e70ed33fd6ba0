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

namespace holdfast::syntax {
namespace {

using testing::lex;
using testing::parse_all;

struct Parsed {
  Syntax generics;
  Syntax where;
};

// The generics and where clause of `struct S<...> where ... {}` written as `text`.
Parsed parse_struct_generics(std::string_view text) {
  auto r = parse_all(lex(text), parse_item);
  EXPECT_TRUE(r.ok()) << text;
  if (!r.ok()) return {Syntax::node(SyntaxKind::Generics), Syntax::node(SyntaxKind::WhereClause)};
  const ast::Struct item(r.value());
  return {item.generics().syntax(), item.where_clause().syntax()};
}

std::string printed(const Syntax& tree) { return to_string(print(tree)); }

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
  EXPECT_EQ(impl_form[4].span(), original.back().span());
  EXPECT_EQ(print(split.type_generics)[1].span(), original[1].span());
}

TEST(GenericsHelpers, WherePredicatesGetCommasOnlyWhenNeeded) {
  struct Case {
    const char* item;
    const char* after;
  };
  const Case cases[] = {
      {"struct S<T>;", "where T : Unpin"},
      {"struct S<T> where T: Copy {}", "where T : Copy , T : Unpin"},
      {"struct S<T> where T: Copy, {}", "where T : Copy , T : Unpin"},
      {"struct S<T> where {}", "where T : Unpin"},
  };
  for (const Case& c : cases) {
    Parsed g = parse_struct_generics(c.item);
    ASSERT_TRUE(append_where_predicate(g.where, lex("T: Unpin"), Span::call_site()).ok());
    EXPECT_EQ(printed(g.where), c.after) << c.item;
    // The result is a where clause the parser reads back the same.
    auto reparsed = parse_all(print(g.where), parse_where_clause);
    ASSERT_TRUE(reparsed.ok()) << c.item;
    EXPECT_EQ(debug_tree(reparsed.value()), debug_tree(g.where)) << c.item;
  }
  Parsed g = parse_struct_generics("struct S<T>;");
  ASSERT_TRUE(append_where_predicate(g.where, lex("'a: 'b"), Span::call_site()).ok());
  ASSERT_TRUE(
      append_where_predicate(g.where, lex("for<'x> T: Fn(&'x u8)"), Span::call_site()).ok());
  EXPECT_EQ(printed(g.where), "where 'a : 'b , for < 'x > T : Fn (& 'x u8)");
  EXPECT_FALSE(append_where_predicate(g.where, lex("T Unpin"), Span::call_site()).ok());
  EXPECT_FALSE(append_where_predicate(g.where, lex("T: Unpin, U: Unpin"), Span::call_site()).ok());
}

TEST(GenericsHelpers, MakeWhereClauseAddsTheKeywordOnce) {
  Parsed g = parse_struct_generics("struct S<T>;");
  Span span = Span::from_index(42);
  make_where_clause(g.where, span);
  EXPECT_EQ(printed(g.where), "where");
  EXPECT_EQ(print(g.where)[0].span(), span);
  make_where_clause(g.where, span);
  EXPECT_EQ(printed(g.where), "where");

  Parsed h = parse_struct_generics("struct S<T> where T: Copy {}");
  make_where_clause(h.where, span);
  EXPECT_EQ(printed(h.where), "where T : Copy");
}

TEST(GenericsHelpers, ParametersByKindInOrder) {
  Parsed g = parse_struct_generics("struct S<'a, T, const N: usize, 'b, U: Copy>;");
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
