// The view accessors and edits that the generators and the receiver replacement use in
// place of reading child positions: path surgery, generic arguments, and the keywords and
// punctuation a message or a copy needs.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "parse_test_support.hpp"
#include "syntax/ast/expressions.hpp"
#include "syntax/ast/items.hpp"
#include "syntax/internal_error.hpp"
#include "syntax/parse/paths.hpp"
#include "syntax/parse_pieces.hpp"

namespace holdfast::syntax {
namespace {

using testing::lex;
using testing::text_of;

// Parses the text as a type path, in which `b<T>` needs no `::` before its arguments, and expects
// no tokens left over.
Syntax path_of(std::string_view text) {
  TokenStream tokens = lex(text);
  Parser p(tokens);
  Result<Syntax> path = parse_path(p, PathStyle::Type);
  // `EXPECT` and not `ASSERT`, which would need a function returning void. The value is taken even
  // after a failure here, so the text given must be a valid path.
  EXPECT_TRUE(path.ok() && p.at_end()) << text;
  return std::move(path).value();
}

Syntax item_of(std::string_view text) {
  Result<Syntax> item = parse_item_tokens(lex(text));
  EXPECT_TRUE(item.ok()) << text;
  return std::move(item).value();
}

// Prints the elements into one stream before turning it into text, so separators held in the list
// appear too. Each `::` comes out as `: :`.
std::string text_of_list(const SyntaxList& list) {
  TokenStream tokens;
  for (const Syntax& e : list) print_to(e, tokens);
  return text_of(tokens);
}

// Traces for the first row: taking from `Self::A::b<T>` yields `A::b<T>` without a leading `::`
// and leaves `Self`; appending to `m::Foo` gives `m::Foo::A::b<T>`.
TEST(AstAccessorsTest, PathSegmentsAfterTheFirstMoveToAnotherPath) {
  struct Case {
    std::string_view from, onto, rest, joined;
  };
  static constexpr Case kCases[] = {
      {"Self::A::b<T>", "m::Foo", "A : : b < T >", "m : : Foo : : A : : b < T >"},
      {"Self", "Foo", "", "Foo"},
      {"Self::V", "Foo<'a>", "V", "Foo < 'a > : : V"},
  };
  for (const Case& c : kCases) {
    Syntax from = path_of(c.from);
    SyntaxList rest = ast::PathMut(from).take_after_first_segment();
    EXPECT_EQ(text_of_list(rest), c.rest) << c.from;
    EXPECT_EQ(text_of(print(from)), "Self") << c.from;
    Syntax onto = path_of(c.onto);
    // The list starts with a segment, so the joining `::` has to be added here. For an empty list
    // nothing is added: `Foo` stays `Foo`.
    ast::PathMut(onto).append_segments(std::move(rest), Span::call_site());
    EXPECT_EQ(text_of(print(onto)), c.joined) << c.from;
  }
}

TEST(AstAccessorsTest, FirstSegmentGivesWayAndLastSegmentArgumentsMove) {
  Syntax path = path_of("Self::X");
  // The first child of a one-segment path is that segment, here `Foo<T>` with its arguments; `::X`
  // stays in place.
  ast::PathMut(path).replace_first_segment(path_of("Foo<T>").children().front());
  EXPECT_EQ(text_of(print(path)), "Foo < T > : : X");

  Syntax from = path_of("a::B<'a, T>");
  // A view into `from`, not a copy: taking the arguments through it shows when `from` is printed.
  auto last = ast::PathMut(from).last_own_segment_mut();
  ASSERT_TRUE(last);
  Syntax args = last->take_generic_args();
  EXPECT_EQ(text_of(print(from)), "a : : B");
  EXPECT_FALSE(last->has_arguments());
  // The arguments were moved out just above, so a second take has nothing to give and throws.
  EXPECT_THROW(last->take_generic_args(), InternalError);

  Syntax onto = path_of("a::V");
  auto target = ast::PathMut(onto).last_own_segment_mut();
  ASSERT_TRUE(target);
  target->set_generic_args(args);
  EXPECT_EQ(text_of(print(onto)), "a : : V < 'a , T >");
  // Arguments are never replaced silently: `V` received its own just above, so setting them again
  // throws.
  EXPECT_THROW(target->set_generic_args(args), InternalError);
  EXPECT_THROW(target->set_generic_args(path_of("x")), InternalError);
}

// `a<T>` has no colons and gains them as `a::<T>`, the form an expression needs. Being empty is
// independent of that: `a<>` and `a::<>` both have an argument list with nothing in it.
TEST(AstAccessorsTest, GenericArgumentsKnowTheirFormAndTakeColons) {
  struct Case {
    std::string_view path;
    bool colons, empty;
    std::string_view with_colons;  // empty: the arguments already have them
  };
  static constexpr Case kCases[] = {
      {"a<T>", false, false, "a : : < T >"},
      {"a::<T>", true, false, ""},
      {"a<>", false, true, "a : : < >"},
      {"a::<>", true, true, ""},
  };
  for (const Case& c : kCases) {
    Syntax path = path_of(c.path);
    auto segment = *ast::PathMut(path).own_segments_mut().begin();
    auto args = segment.generic_args_mut();
    ASSERT_TRUE(args) << c.path;
    EXPECT_EQ(args->has_colons(), c.colons) << c.path;
    EXPECT_EQ(args->is_empty(), c.empty) << c.path;
    if (c.with_colons.empty()) {
      // Adding colons twice would give `a::::<T>`, so arguments that already have them refuse.
      EXPECT_THROW(args->add_colons(Span::call_site()), InternalError) << c.path;
    } else {
      args->add_colons(Span::call_site());
      EXPECT_EQ(text_of(print(path)), c.with_colons) << c.path;
    }
  }
  Syntax bare = path_of("a");
  // A segment without angle brackets gives no view at all, which differs from the empty list of
  // `a<>`.
  EXPECT_FALSE((*ast::PathMut(bare).own_segments_mut().begin()).generic_args_mut());
}

// In the first row `P` becomes a group holding `Self::x`, which is the whole path. In the second
// `::y` follows the group, so the path only starts with a fragment. The third has the same words
// as plain tokens and is neither.
TEST(AstAccessorsTest, PathFragmentsAreSeenWholeOrAsAStart) {
  struct Case {
    std::string_view path;
    std::size_t at;  // the token put in a none-delimited group, as `$p:path` arrives
    std::string_view fragment;
    bool starts, whole;
  };
  static constexpr Case kCases[] = {
      {"P", 0, "Self::x", true, true},
      {"P::y", 0, "Self::x", true, false},
      {"Self::x", 0, "", false, false},
  };
  for (const Case& c : kCases) {
    TokenStream tokens = lex(c.path);
    // Replaces one token by the group and leaves the rest; an empty fragment keeps the path as
    // lexed.
    if (!c.fragment.empty()) tokens.at(c.at) = testing::none_group(lex(c.fragment));
    Parser p(tokens);
    Result<Syntax> path = parse_path(p, PathStyle::Type);
    ASSERT_TRUE(path.ok()) << c.path;
    ast::PathMut view(path.value());
    EXPECT_EQ(view.starts_with_fragment(), c.starts) << c.path;
    auto whole = view.whole_fragment_mut();
    EXPECT_EQ(whole.has_value(), c.whole) << c.path;
    if (whole) {
      // The view is of the path inside the group, so its segments can be reached.
      EXPECT_EQ(text_of(print(whole->syntax())), "Self : : x");
    }
  }
}

// Only a `mut` that belongs to the binding counts: `mut self` has one, while in `&mut self` and
// `self: &mut Self` the word is part of a reference.
TEST(AstAccessorsTest, KeywordsAndPunctuationForMessagesAndCopies) {
  struct ReceiverCase {
    std::string_view fn;
    bool binding_mut;
  };
  static constexpr ReceiverCase kReceivers[] = {
      {"fn f(mut self: Box<Self>) {}", true},
      {"fn f(self: &mut Self) {}", false},
      {"fn f(&mut self) {}", false},
      {"fn f(mut self) {}", true},
  };
  for (const ReceiverCase& c : kReceivers) {
    Syntax fn = item_of(c.fn);
    auto receiver = ast::Fn(fn).receiver();
    ASSERT_TRUE(receiver) << c.fn;
    const Syntax* binding = receiver->binding_mut();
    EXPECT_EQ(binding != nullptr, c.binding_mut) << c.fn;
    if (binding) {
      EXPECT_TRUE(binding->is_ident("mut")) << c.fn;
    }
  }

  // `bare_pub` is null for `pub(crate)` as well as for no visibility, so null does not mean the
  // item is private.
  struct ItemCase {
    std::string_view item;
    bool bare_pub, is_unsafe;
  };
  static constexpr ItemCase kItems[] = {
      {"pub struct S;", true, false},
      {"pub(crate) struct S;", false, false},
      {"struct S;", false, false},
      {"pub unsafe fn f() {}", true, true},
      {"unsafe impl<T> X for Y {}", false, true},
      {"impl X for Y {}", false, false},
  };
  for (const ItemCase& c : kItems) {
    Syntax item = item_of(c.item);
    ast::Item view(item);
    const TokenTree* pub = view.visibility().bare_pub();
    EXPECT_EQ(pub != nullptr, c.bare_pub) << c.item;
    if (pub) {
      EXPECT_TRUE(pub->is_ident("pub")) << c.item;
    }
    const Syntax* keyword = view.qualifier("unsafe");
    EXPECT_EQ(keyword != nullptr, c.is_unsafe) << c.item;
    if (keyword) {
      EXPECT_TRUE(keyword->is_ident("unsafe")) << c.item;
    }
  }

  Syntax named = item_of("struct S { a: u8 }");
  Syntax unnamed = item_of("struct S(u8);");
  // Views into `named` and `unnamed`, which therefore have to be variables that outlive them.
  ast::Field a = *ast::Struct(named).fields()->fields().begin();
  ast::Field zero = *ast::Struct(unnamed).fields()->fields().begin();
  ASSERT_TRUE(a.colon());
  EXPECT_TRUE(a.colon()->is_punct(':'));
  // A tuple field is only a type, so there is no colon to point at.
  EXPECT_EQ(zero.colon(), nullptr);
}

TEST(AstAccessorsTest, GroupedItemsAndMetaFragmentsAreLookedThrough) {
  // `#[a] $i` with `$i` = `#[b] $j` and `$j` = `struct S;`: one level at a time.
  TokenStream inner = lex("#[b]");
  inner.push_back(testing::none_group(lex("struct S;")));
  TokenStream outer = lex("#[a]");
  outer.push_back(testing::none_group(inner));
  Result<Syntax> item = parse_item_tokens(outer);
  ASSERT_TRUE(item.ok());
  std::string levels;
  // Each step enters one group, so attributes are seen at the level where they were written:
  // `#[a]`, then `#[b]`, then the struct with none. `grouped()` gives nothing for the struct,
  // which ends the loop.
  for (auto at = ast::Optional<ast::Item>(ast::Item(item.value())); at; at = at->grouped()) {
    levels += text_of_list(at->attrs().copy()) +
              (at->syntax().is(SyntaxKind::ItemGroup) ? " group|" : " struct|");
  }
  EXPECT_EQ(levels, "# [a] group|# [b] group| struct|");

  TokenStream list = lex("C, ");
  // Two groups, one inside the other, around `packed(2)`, as when a fragment is passed on through
  // a second macro.
  list.push_back(testing::none_group({testing::none_group(lex("packed(2)"))}));
  Result<SyntaxList> metas = parse_meta_list(list);
  ASSERT_TRUE(metas.ok());
  std::string seen;
  for (const Syntax& element : metas.value()) {
    // The list keeps its commas as elements, and these are not metas.
    if (element.is_token()) continue;
    // Looks through both groups, so `is("packed")` sees the name and adds the `!`; `C` gets none.
    ast::Meta meta = ast::Meta::of_list_item(element);
    seen += text_of(print(meta.syntax())) + (meta.is("packed") ? "!" : "") + "|";
  }
  EXPECT_EQ(seen, "C|packed (2)!|");
}

}  // namespace
}  // namespace holdfast::syntax
