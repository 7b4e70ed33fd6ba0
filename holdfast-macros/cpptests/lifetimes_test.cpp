// The projection lifetime: its name, and adding it with its bound to an item's generics.
#include "utils/lifetimes.hpp"

#include <gtest/gtest.h>

#include <string>

#include "parse_test_support.hpp"
#include "syntax/ast/items.hpp"
#include "syntax/generics_helpers.hpp"
#include "syntax/parse/items.hpp"

namespace holdfast {
namespace {

namespace ast = syntax::ast;
using syntax::Span;
using syntax::Syntax;
using syntax::SyntaxKind;
using testing::lex;
using testing::parse_all;

// Every lifetime these tests make carries this span, so the checks can follow its two tokens
// through printing and tell them from punctuation that is expected at the call site.
const Span kLifetime = Span::from_index(900);

// A failed parse is recorded without stopping the test, since a function that returns a value
// cannot use the fatal assertions. The empty struct node is there so that something can be
// returned after such a failure.
Syntax parsed_item(std::string_view text) {
  auto item = parse_all(lex(text), syntax::parse_item);
  EXPECT_TRUE(item.ok()) << text;
  return item.ok() ? std::move(item).value() : Syntax::node(SyntaxKind::Struct);
}

// Tokens as text, one space between any two (spacing is not compared), a lifetime whole.
std::string spaced(syntax::TokenSpan tokens) {
  std::string out;
  for (const syntax::TokenTree& t : tokens) {
    if (!out.empty() && out.back() != '\'') out += ' ';
    if (t.is_group()) {
      out += std::string(syntax::open_text(t.delimiter())) + spaced(t.stream()) +
             std::string(syntax::close_text(t.delimiter()));
    } else {
      out += t.to_string();
    }
  }
  return out;
}
std::string printed(const Syntax& tree) { return spaced(syntax::print(tree)); }
// Rust text as `printed` shows it.
std::string normal(std::string_view text) { return spaced(lex(text)); }

TEST(DetermineLifetimeName, AvoidsEveryLifetimeDeclaredInTheItem) {
  struct Case {
    std::string_view item, name;
  } cases[] = {
      {"struct S<T> { f: T }", "'pin"},
      {"struct S<'a, 'p, T: 'a> { f: &'a T }", "'pin"},
      {"struct S<'pin> { f: &'pin u8 }", "'pin_"},
      {"struct S<'pinned, T> { f: &'pinned T }", "'pin_"},
      {"struct S<'pin2> { f: &'pin2 u8 }", "'pin_"},
      {"struct S<'pin, 'pin_> { f: &'pin &'pin_ u8 }", "'pin__"},
      {"struct S<'pin_a, 'pin> { f: &'pin &'pin_a u8 }", "'pin__"},
      {"struct S<'r#pin> { f: &'r#pin u8 }", "'pin_"},
      // Declared by a binder only: in a bound, in a fn-pointer type in a bound or default,
      // in front of a where predicate, in a bound of a where predicate.
      {"struct S<F: for<'pin> Fn(&'pin u8)> { f: F }", "'pin_"},
      {"struct S<F: Into<for<'pin> fn(&'pin u8)>> { f: F }", "'pin_"},
      {"struct S<F = for<'pin> fn(&'pin u8)> { f: F }", "'pin_"},
      {"struct S<F> where for<'pin> F: Fn(&'pin u8) { f: F }", "'pin_"},
      {"struct S<F> where F: for<'pin> Fn(&'pin u8) { f: F }", "'pin_"},
      // Declared in a field type, which the projection puts in the lifetime's scope.
      {"struct S<T> { cb: for<'pin> fn(&'pin u8) -> u8, t: T }", "'pin_"},
      {"struct S(Box<dyn for<'pin_x> Fn(&'pin_x u8)>);", "'pin__"},
      {"enum E { A { cb: for<'pin> fn(&'pin u8) }, B }", "'pin_"},
      // Only used, never declared here.
      {"struct S<T: 'pin> where T: 'pin, 'static: 'pin { f: &'static T, g: &'pin u8 }", "'pin"},
      {"struct S<'a: 'pin> { f: &'a u8 }", "'pin"},
  };
  for (const Case& c : cases) {
    Syntax item = parsed_item(c.item);
    std::string before = printed(item);
    EXPECT_EQ(determine_lifetime_name("'pin", item), c.name) << c.item;
    EXPECT_EQ(printed(item), before) << c.item;
  }
}

TEST(DetermineLifetimeName, SearchesOnlyBelowTheNodeItIsGiven) {
  Syntax item = parsed_item("struct S<T> { cb: for<'pin> fn(&'pin u8), t: T }");
  Syntax generics = ast::Struct(item).generics().syntax();
  EXPECT_EQ(determine_lifetime_name("'pin", generics), "'pin");
}

TEST(MakeLifetime, IsAJointApostropheAndTheName) {
  Syntax lifetime = make_lifetime("'pin_", kLifetime);
  ASSERT_TRUE(lifetime.is(SyntaxKind::Lifetime));
  syntax::TokenStream tokens = syntax::print(lifetime);
  // The size is a fatal check because the lines below index both tokens. The apostrophe must be
  // joint with the name that follows it, and the identifier itself carries no apostrophe.
  ASSERT_EQ(tokens.size(), 2u);
  EXPECT_TRUE(tokens[0].is_punct('\'') && tokens[0].joint());
  EXPECT_TRUE(tokens[1].is_ident("pin_"));
  for (const syntax::TokenTree& t : tokens) EXPECT_EQ(t.span(), kLifetime);
}

TEST(InsertLifetime, MakesTheLifetimeTheFirstParameter) {
  struct Case {
    std::string_view item, generics;
  } cases[] = {
      {"struct S;", "<'pin>"},
      {"struct S<>;", "<'pin>"},
      {"struct S<T: Clone>;", "<'pin, T: Clone>"},
      {"struct S<'a, T>(&'a T);", "<'pin, 'a, T>"},
      {"struct S<const N: usize, T = u8,>;", "<'pin, const N: usize, T = u8,>"},
      {"struct S<#[cfg(x)] 'a>(&'a u8);", "<'pin, #[cfg(x)] 'a>"},
  };
  for (const Case& c : cases) {
    Syntax item = parsed_item(c.item);
    Syntax generics = ast::Struct(item).generics().syntax();
    std::size_t params_before = ast::Generics(generics).params().size();
    syntax::TokenStream before = syntax::print(generics);
    insert_lifetime(generics, make_lifetime("'pin", kLifetime));
    EXPECT_EQ(printed(generics), normal(c.generics)) << c.item;
    auto params = ast::Generics(generics).params();
    ASSERT_EQ(params.size(), params_before + 1) << c.item;
    EXPECT_TRUE(params.first()->is_lifetime()) << c.item;
    EXPECT_EQ(printed(params.first()->syntax()), "'pin") << c.item;

    // Brackets the generics had keep their spans; those added, and the comma before
    // existing parameters, have the call-site span; the lifetime keeps its own.
    syntax::TokenStream after = syntax::print(generics);
    bool had_brackets = !before.empty();
    bool others_follow = params_before > 0;
    ASSERT_EQ(after.size(), before.size() + 2 + (others_follow ? 1 : 0) + (had_brackets ? 0 : 2))
        << c.item;
    EXPECT_EQ(after.front().span(), had_brackets ? before.front().span() : Span::call_site());
    EXPECT_EQ(after.back().span(), had_brackets ? before.back().span() : Span::call_site());
    EXPECT_EQ(after[1].span(), kLifetime);
    EXPECT_EQ(after[2].span(), kLifetime);
    if (others_follow) {
      EXPECT_TRUE(after[3].is_punct(',') && after[3].span().is_call_site()) << c.item;
      EXPECT_EQ(after[4].span(), before[1].span()) << c.item;
    }
  }
}

TEST(InsertLifetimeAndBound, BoundsTheItemTypeByTheLifetime) {
  struct Case {
    std::string_view item, generics, predicate;
  } cases[] = {
      {"struct Foo<'a, T: Clone, const N: usize>(&'a [T; N]);",
       "<'pin, 'a, T: Clone, const N: usize>", "Foo<'a, T, N>: 'pin"},
      {"struct Foo;", "<'pin>", "Foo: 'pin"},
      {"struct Foo<T = u8,> where T: Copy { t: T }", "<'pin, T = u8,>", "Foo<T,>: 'pin"},
      {"enum r#Foo<T> { A(T) }", "<'pin, T>", "r#Foo<T>: 'pin"},
  };
  for (const Case& c : cases) {
    Syntax item = parsed_item(c.item);
    const ast::Item view(item);
    Syntax generics = view.generics()->syntax();
    const Syntax& where = view.where_clause()->syntax();
    Syntax type_generics = syntax::split_for_impl(generics, where).type_generics;
    const syntax::TokenTree& ident = view.name()->ident();

    Syntax predicate =
        insert_lifetime_and_bound(generics, make_lifetime("'pin", kLifetime), type_generics, ident);
    EXPECT_EQ(printed(generics), normal(c.generics)) << c.item;
    EXPECT_TRUE(predicate.is(SyntaxKind::TypePredicate)) << c.item;
    EXPECT_EQ(printed(predicate), normal(c.predicate)) << c.item;

    // The type is the item's own tokens; then a call-site `:` and the lifetime.
    syntax::TokenStream tokens = syntax::print(predicate);
    const ast::WherePredicate bound(predicate);
    syntax::TokenStream ty = syntax::print(bound.bounded_type()->syntax());
    EXPECT_EQ(ty.front().span(), ident.span()) << c.item;
    ASSERT_EQ(tokens.size(), ty.size() + 3) << c.item;
    EXPECT_TRUE(tokens[ty.size()].is_punct(':') && tokens[ty.size()].span().is_call_site());
    EXPECT_EQ(tokens[ty.size() + 1].span(), kLifetime);
    EXPECT_EQ(tokens.back().span(), kLifetime);
    auto bounds = ast::Bounds(bound.bounds()).bounds();
    ASSERT_EQ(bounds.size(), 1u) << c.item;
    EXPECT_TRUE(bounds.first()->syntax().is(SyntaxKind::Lifetime));

    // It is a predicate the where-clause helpers take.
    Syntax projection_where = where;
    syntax::append_where_predicate(projection_where, std::move(predicate), Span::call_site());
    EXPECT_EQ(printed(projection_where).substr(0, 5), "where") << c.item;
  }
}

}  // namespace
}  // namespace holdfast
