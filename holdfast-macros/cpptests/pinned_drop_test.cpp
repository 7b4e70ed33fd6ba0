// `#[pinned_drop]`: the rewrite of accepted blocks as token text, every refusal with the
// tokens it covers, and what the output holds when a block is refused.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "covered_text.hpp"
#include "derive_context_fixture.hpp"
#include "parse_test_support.hpp"
#include "pinned_drop/mod.hpp"
#include "pinned_drop/validate.hpp"
#include "syntax/parse/items.hpp"
#include "testing/source.hpp"

namespace holdfast::pinned_drop {
namespace {

using syntax::Span;
using syntax::TokenSpan;
using syntax::TokenStream;
using syntax::TokenTree;
using testing::CoveredText;
using testing::Source;

using testing::normalised;
using testing::text_of;

// Runs the complete attribute entry, so parsing, validation and rewriting all take part in the
// result. Comparing token text makes the expected strings independent of spacing once they go
// through `normalised`, but it hides spans. A change that only moves a diagnostic passes the tests
// using this helper, which is why spans are checked in tests of their own.
std::string expand(std::string_view args, std::string_view item) {
  return text_of(pinned_drop(Source(args).take_tokens(), Source(item).take_tokens()));
}

// The attribute the output puts on the inner function, ahead of the method's own attributes. That
// function takes the pin by value and is called once, and it can carry bounds both inline and in a
// where clause, as with `T: Clone` and `where T: Debug` in the rewrite cases. The lints named here
// look at such things. The comparison is textual, so the order of the names matters too.
constexpr std::string_view kAllow =
    "#[allow(clippy::missing_const_for_fn, clippy::needless_pass_by_value, "
    "clippy::single_call_fn, clippy::multiple_bound_locations)]";

// Joins the outer method's opening to the inner function with the allowances in between. `before`
// therefore has to end just inside the outer method's body, and `after` has to begin with the
// inner function or its attributes.
std::string with_allow(std::string_view before, std::string_view after) {
  return std::string(before) + std::string(kAllow) + std::string(after);
}

// What the rewritten body runs before the inner function.
constexpr std::string_view kDeclaredCheck =
    "::holdfast::__private::pinned_drop_is_declared::<Self>();";

// The end of a rewritten block: the function that shadows consts named like the parameter,
// the check, the call of the inner function, and the closing braces of the method and the
// block.
std::string call_inner(std::string_view name = "__drop_inner",
                       std::string_view receiver = "__self") {
  return " #[allow(dead_code)] fn " + std::string(receiver) + "() {} " +
         std::string(kDeclaredCheck) + " " + std::string(name) + "(self); } }";
}

TEST(PinnedDropExpand, TheDocumentedExample) {
  EXPECT_EQ(expand("",
                   "impl<T: Debug> PinnedDrop for Foo<T> { fn drop(mut self: Pin<&mut Self>) "
                   "{ let this = self.project(); Self::log(this.field); } }"),
            normalised(with_allow(
                "#[doc(hidden)] #[allow(single_use_lifetimes, clippy::elidable_lifetime_names, "
                "clippy::needless_lifetimes)] impl<T: Debug> ::holdfast::__private::PinnedDrop for "
                "Foo<T> { unsafe fn drop(self: Pin<&mut Self>) {",
                "fn __drop_inner<T: Debug>(mut __self: Pin<&mut Foo<T>>) { "
                "fn __drop_inner() {} let this = __self.project(); "
                "<Foo<T>>::log(this.field); }" +
                    call_inner())));
}

TEST(PinnedDropExpand, Rewrites) {
  struct Case {
    std::string_view item, outer, inner;  // the outer method without its body; the inner fn
  } cases[] = {
      // Without `mut` the parameter has none; a block's attributes stay, the generated ones last.
      {"#[cfg(all())] impl PinnedDrop for Foo { fn drop(self: Pin<&mut Self>) { f(self) } }",
       "#[cfg(all())] #[doc(hidden)] #[allow(single_use_lifetimes, "
       "clippy::elidable_lifetime_names, clippy::needless_lifetimes)] impl "
       "::holdfast::__private::PinnedDrop for Foo { "
       "unsafe fn drop(self: Pin<&mut Self>)",
       "fn __drop_inner(__self: Pin<&mut Foo>) { fn __drop_inner() {} f(__self) }"},
      // The impl's generics and where clause; any path to `Pin`, any lifetime.
      {"impl<'a, T: Clone> PinnedDrop for Foo<'a, T> where T: Debug { "
       "fn drop(self: core::pin::Pin<&'a mut Self>) {} }",
       "#[doc(hidden)] #[allow(single_use_lifetimes, clippy::elidable_lifetime_names, "
       "clippy::needless_lifetimes)] impl<'a, T: Clone> ::holdfast::__private::PinnedDrop for "
       "Foo<'a, T> "
       "where T: Debug { unsafe fn drop(self: core::pin::Pin<&'a mut Self>)",
       "fn __drop_inner<'a, T: Clone>(__self: core::pin::Pin<&'a mut Foo<'a, T>>) where T: Debug "
       "{ fn __drop_inner() {} }"},
      // The method's own lifetimes follow the impl's, before its types; the method's where
      // predicates follow the impl's.
      {"impl<'a, T: Clone, const N: usize> PinnedDrop for Foo<'a, T, N> where T: Debug { "
       "fn drop<'x, 'y: 'x>(self: Pin<&'x mut Self>) where 'y: 'x, Self: 'y {} }",
       "#[doc(hidden)] #[allow(single_use_lifetimes, clippy::elidable_lifetime_names, "
       "clippy::needless_lifetimes)] impl<'a, T: Clone, const N: usize> "
       "::holdfast::__private::PinnedDrop for "
       "Foo<'a, T, N> where T: Debug { unsafe fn drop<'x, 'y: 'x>(self: Pin<&'x mut Self>) "
       "where 'y: 'x, Self: 'y",
       "fn __drop_inner<'a, 'x, 'y: 'x, T: Clone, const N: usize>(__self: Pin<&'x mut Foo<'a, "
       "T, N>>) where T: Debug, 'y: 'x, Foo<'a, T, N>: 'y { fn __drop_inner() {} }"},
      // `-> ()` on both; the method's attributes on both, after the allowances on the inner
      // one; the body's inner attributes stay first.
      {"impl PinnedDrop for m::Foo { #[inline] fn drop(mut self: Pin<&mut Self>) -> () { "
       "#![allow(unused)] let _: Self; } }",
       "#[doc(hidden)] #[allow(single_use_lifetimes, clippy::elidable_lifetime_names, "
       "clippy::needless_lifetimes)] impl ::holdfast::__private::PinnedDrop for m::Foo { "
       "#[inline] unsafe fn drop(self: Pin<&mut Self>) -> ()",
       "#[inline] fn __drop_inner(mut __self: Pin<&mut m::Foo>) -> () { #![allow(unused)] "
       "fn __drop_inner() {} let _: m::Foo; }"},
      // `unsafe` goes after the other qualifiers, before an ABI.
      {"impl PinnedDrop for Foo { const extern \"C\" fn drop(self: Pin<&mut Self>) {} }",
       "#[doc(hidden)] #[allow(single_use_lifetimes, clippy::elidable_lifetime_names, "
       "clippy::needless_lifetimes)] impl ::holdfast::__private::PinnedDrop for Foo { "
       "const unsafe extern \"C\" fn drop(self: Pin<&mut Self>)",
       "const extern \"C\" fn __drop_inner(__self: Pin<&mut Foo>) { fn __drop_inner() {} }"},
  };
  for (const Case& c : cases) {
    std::string expected = std::string(c.outer) + " { ";
    expected = with_allow(expected, std::string(c.inner) + call_inner());
    EXPECT_EQ(expand("", c.item), normalised(expected)) << c.item;
  }
}

// The parameter and the inner function are named so that the block spells neither: a
// user's `__self` must keep meaning the user's binding once `self` is renamed.
TEST(PinnedDropExpand, GeneratedNamesDifferFromTheBlocksIdentifiers) {
  struct Case {
    // The user's body; the inner fn; what calls it; the parameter's name.
    std::string_view body, inner, call, receiver;
  } cases[] = {
      {"let __self = 1; f(self, __self)",
       "fn __drop_inner(__self_: Pin<&mut Foo>) { fn __drop_inner() {} let __self = 1; "
       "f(__self_, __self) }",
       "__drop_inner", "__self_"},
      // Lengthened until free; identifiers inside groups and raw ones count.
      {"g(r#__self, [__self_]); self",
       "fn __drop_inner(__self__: Pin<&mut Foo>) { fn __drop_inner() {} g(r#__self, [__self_]); "
       "__self__ }",
       "__drop_inner", "__self__"},
      {"m!(__drop_inner); self",
       "fn __drop_inner_(__self: Pin<&mut Foo>) { fn __drop_inner_() {} m!(__drop_inner); "
       "__self }",
       "__drop_inner_", "__self"},
  };
  for (const Case& c : cases) {
    const std::string item =
        "impl PinnedDrop for Foo { fn drop(self: Pin<&mut Self>) { " + std::string(c.body) + " } }";
    const std::string expected = with_allow(
        "#[doc(hidden)] #[allow(single_use_lifetimes, clippy::elidable_lifetime_names, "
        "clippy::needless_lifetimes)] impl ::holdfast::__private::PinnedDrop for Foo { unsafe fn "
        "drop(self: Pin<&mut Self>) {",
        std::string(c.inner) + call_inner(c.call, c.receiver));
    EXPECT_EQ(expand("", item), normalised(expected)) << c.body;
  }
}

// `expected` as token text, with the first occurrence of `fragment` inside the delimiters
// of an invisible group (as text_of prints them).
std::string with_group(std::string_view expected, std::string_view fragment) {
  std::string text = normalised(expected), inner = normalised(fragment);
  std::string group = text_of(TokenStream{testing::none_group({})});
  std::size_t at = text.find(inner);
  if (at == std::string::npos) return "fragment not in the expected text";
  text.insert(at + inner.size(), group.substr(group.size() / 2));
  text.insert(at, group.substr(0, group.size() / 2));
  return text;
}

// What `macro_rules!` fragments make of a block: `$t:ty` for the self type (whose `Self`
// replacement is the type inside the group), `$i:item` for the whole block.
TEST(PinnedDropExpand, Fragments) {
  TokenStream self_ty = testing::with_fragment(
      "impl PinnedDrop for X { fn drop(self: Pin<&mut Self>) {} }", 3, "Foo<T>");
  EXPECT_EQ(text_of(pinned_drop({}, self_ty)),
            with_group(
                with_allow(
                    "#[doc(hidden)] #[allow(single_use_lifetimes, clippy::elidable_lifetime_names, "
                    "clippy::needless_lifetimes)] impl ::holdfast::__private::PinnedDrop for "
                    "Foo<T> { unsafe fn drop(self: Pin<&mut Self>) {",
                    "fn __drop_inner(__self: Pin<&mut Foo<T>>) { fn __drop_inner() "
                    "{} }" +
                        call_inner()),
                "Foo<T>"));
  // A fragment holding another kind of type is still refused, without a placeholder.
  TokenStream reference = testing::with_fragment(
      "impl PinnedDrop for X { fn drop(self: Pin<&mut Self>) {} }", 3, "&mut Foo");
  EXPECT_EQ(text_of(pinned_drop({}, reference)),
            normalised("::core::compile_error! { \"implementing the trait `PinnedDrop` on this "
                       "type is unsupported\" }"));
  TokenStream item = {testing::none_group(
      testing::lex("impl PinnedDrop for Foo { fn drop(self: Pin<&mut Self>) {} }"))};
  std::string rewritten = with_allow(
      "impl ::holdfast::__private::PinnedDrop for Foo { unsafe fn drop(self: Pin<&mut Self>) {",
      "fn __drop_inner(__self: Pin<&mut Foo>) { fn __drop_inner() {} }" + call_inner());
  EXPECT_EQ(text_of(pinned_drop({}, item)),
            with_group("#[doc(hidden)] #[allow(single_use_lifetimes, "
                       "clippy::elidable_lifetime_names, clippy::needless_lifetimes)] " +
                           rewritten,
                       rewritten));
}

// The spans of every identifier `text` in the stream, in order, groups included.
void collect_spans(TokenSpan stream, std::string_view text, std::vector<Span>& out) {
  for (const TokenTree& t : stream) {
    if (t.is_group()) collect_spans(t.stream(), text, out);
    if (t.is_ident(text)) out.push_back(t.span());
  }
}

// The stream (at any depth) whose own tokens include the identifier `text`.
std::optional<TokenSpan> stream_holding(TokenSpan stream, std::string_view text) {
  for (const TokenTree& t : stream) {
    if (t.is_ident(text)) return stream;
    if (!t.is_group()) continue;
    if (auto found = stream_holding(t.stream(), text)) return found;
  }
  return std::nullopt;
}

std::vector<Span> spans_of(TokenSpan stream, std::string_view text) {
  std::vector<Span> out;
  collect_spans(stream, text, out);
  return out;
}

TEST(PinnedDropExpand, Spans) {
  Source item("impl PinnedDrop for Foo { fn drop(mut self: Pin<&mut Self>) { self; } }");
  TokenSpan in = item.tokens();
  Span user_trait = in[1].span();
  Span user_self = in[4].stream()[2].stream()[1].span();
  ASSERT_TRUE(in[4].stream()[2].stream()[1].is_ident("self"));
  TokenStream out = pinned_drop({}, item.take_tokens());
  // After the two generated attributes (`#` and a bracketed group each).
  ASSERT_GE(out.size(), 14u);
  ASSERT_TRUE(out[4].is_ident("impl"));
  // `::holdfast::__private::PinnedDrop`, shown at the user's path: `::holdfast` resolved at
  // the macro's edition (the extern prelude's crate in every edition), the rest at the
  // call site.
  const Span runtime = Span::mixed_site().located_at(user_trait);
  const Span rest = Span::call_site().located_at(user_trait);
  for (std::size_t i = 5; i <= 13; ++i) {
    EXPECT_EQ(out[i].span(), i <= 7 ? runtime : rest) << out[i].to_string();
  }
  EXPECT_EQ(out[13].to_string(), "PinnedDrop");
  EXPECT_EQ(spans_of(out, "unsafe"), std::vector<Span>{Span::call_site()});
  // The parameter, its use in the body, and the shadowing function (generated text).
  EXPECT_EQ(
      spans_of(out, "__self"),
      (std::vector<Span>{user_self, in[4].stream()[3].stream()[0].span(), Span::call_site()}));
  // The receiver of the outer method and the argument of the call are the user's `self`.
  EXPECT_EQ(spans_of(out, "self"), (std::vector<Span>{user_self, user_self}));
  EXPECT_EQ(spans_of(out, "__drop_inner"), std::vector<Span>(3, Span::call_site()));
  // The check for the derive's marker is reported at the user's `PinnedDrop`.
  const TokenStream check = testing::lex(kDeclaredCheck);
  std::size_t name_at = 0;
  while (!check[name_at].is_ident("pinned_drop_is_declared")) ++name_at;
  const std::optional<TokenSpan> body = stream_holding(out, "pinned_drop_is_declared");
  ASSERT_TRUE(body);
  std::size_t at = 0;
  while (!(*body)[at].is_ident("pinned_drop_is_declared")) ++at;
  ASSERT_GE(at, name_at);
  ASSERT_LE(at - name_at + check.size(), body->size());
  const TokenStream written(
      body->begin() + static_cast<std::ptrdiff_t>(at - name_at),
      body->begin() + static_cast<std::ptrdiff_t>(at - name_at + check.size()));
  EXPECT_EQ(text_of(written), text_of(check));
  for (std::size_t i = 0; i < written.size(); ++i) {
    EXPECT_EQ(written[i].span(), i <= 2 ? runtime : rest) << written[i].to_string();
  }
}

// "ok", or the error as `message | covered text`.
std::string validate(std::string_view item_text) {
  // Goes through the parser and `validate_impl` without the rewrite, so these tests see the error
  // itself and the tokens it covers, not a `compile_error!`. The prefix on parse failures keeps a
  // mistyped case from passing as a validation error.
  CoveredText source(item_text);
  syntax::Parser p(source.tokens());
  syntax::Result<syntax::Syntax> item = syntax::parse_item(p);
  if (!item.ok()) return "does not parse: " + source.describe(item.error());
  syntax::Result<void> checked = validate_impl(item.value());
  return checked.ok() ? "ok" : source.describe(checked.error());
}

// Several rows break more than one rule to fix which is reported first. A repeated attribute and a
// wrong trait path both win over an empty block, and an empty block wins over an unsupported self
// type. The `#2` in the duplicate row tells the second `drop` from the first, whose text is
// identical.
TEST(PinnedDropValidate, Block) {
  struct Case {
    std::string_view item, expected;
  } cases[] = {
      {"#[pinned_drop] impl PinnedDrop for Foo { fn drop(self: Pin<&mut Self>) {} }",
       "duplicate #[pinned_drop] attribute | #[pinned_drop]"},
      // Only the bare name counts; any form of it does.
      {"#[x::pinned_drop] impl PinnedDrop for Foo { fn drop(self: Pin<&mut Self>) {} }", "ok"},
      {"#[pinned_drop(x)] impl PinnedDrop for Foo {}",
       "duplicate #[pinned_drop] attribute | #[pinned_drop(x)]"},
      {"impl Foo { fn drop(self: Pin<&mut Self>) {} }",
       "#[pinned_drop] may only be used on implementation for the `PinnedDrop` trait | Foo"},
      {"impl Drop for Foo { fn drop(&mut self) {} }",
       "#[pinned_drop] may only be used on implementation for the `PinnedDrop` trait | Drop"},
      {"impl holdfast::PinnedDrop for Foo {}",
       "#[pinned_drop] may only be used on implementation for the `PinnedDrop` trait | "
       "holdfast::PinnedDrop"},
      {"impl ::PinnedDrop for Foo {}",
       "#[pinned_drop] may only be used on implementation for the `PinnedDrop` trait | "
       "::PinnedDrop"},
      {"impl PinnedDrop<T> for Foo {}",
       "#[pinned_drop] may only be used on implementation for the `PinnedDrop` trait | "
       "PinnedDrop<T>"},
      {"unsafe impl PinnedDrop for Foo { fn drop(self: Pin<&mut Self>) {} }",
       "implementing the trait `PinnedDrop` is not unsafe | unsafe"},
      {"#[cfg(all())] impl<T> PinnedDrop for Foo<T> {}",
       "not all trait items implemented, missing: `drop` | "
       "#[cfg(all())] impl<T> PinnedDrop for Foo<T> {}"},
      // An empty block is reported before an unsupported self type.
      {"impl PinnedDrop for &mut Foo {}",
       "not all trait items implemented, missing: `drop` | impl PinnedDrop for &mut Foo {}"},
      {"impl PinnedDrop for &mut Foo { fn drop(self: Pin<&mut Self>) {} }",
       "implementing the trait `PinnedDrop` on this type is unsupported | &mut Foo"},
      {"impl PinnedDrop for (A, B) { fn drop(self: Pin<&mut Self>) {} }",
       "implementing the trait `PinnedDrop` on this type is unsupported | (A, B)"},
      {"impl PinnedDrop for [Foo] { fn drop(self: Pin<&mut Self>) {} }",
       "implementing the trait `PinnedDrop` on this type is unsupported | [Foo]"},
      {"impl PinnedDrop for dyn Foo { fn drop(self: Pin<&mut Self>) {} }",
       "implementing the trait `PinnedDrop` on this type is unsupported | dyn Foo"},
      // Items in order: the first failing one is reported, also before a valid `drop`.
      {"impl PinnedDrop for Foo { const X: u8 = 0; fn drop(self: Pin<&mut Self>) {} }",
       "const `X` is not a member of trait `PinnedDrop` | const X: u8 = 0;"},
      {"impl PinnedDrop for Foo { fn drop(self: Pin<&mut Self>) {} type A = u8; }",
       "type `A` is not a member of trait `PinnedDrop` | type A = u8;"},
      {"impl PinnedDrop for Foo { fn drop(self: Pin<&mut Self>) {} fn drop(self: Pin<&mut "
       "Self>) {} }",
       "duplicate definitions with name `drop` | fn drop(self: Pin<&mut Self>) {} #2"},
      {"impl PinnedDrop for Foo { fn drop(self: Pin<&mut Self>) {} fn other(&self) {} }",
       "method `other` is not a member of trait `PinnedDrop` | other"},
      // Left to us: macro invocations and methods without a body, covering the item.
      {"impl PinnedDrop for Foo { m!(); fn drop(self: Pin<&mut Self>) {} }",
       "macro invocations are not supported in a #[pinned_drop] impl block | m!();"},
      {"impl PinnedDrop for Foo { fn drop(self: Pin<&mut Self>); }",
       "associated function in `impl` without body | fn drop(self: Pin<&mut Self>);"},
      {"impl PinnedDrop for Foo { fn drop(self: Pin<&mut Self>) {} static S: u8 = 0; }",
       "unsupported item in a #[pinned_drop] impl block | static S: u8 = 0;"},
      // Generics, where clauses and qualifiers of the block are not looked at.
      {"impl<'a, T: Clone> PinnedDrop for m::Foo<'a, T> where T: 'a { fn drop(self: "
       "Pin<&mut Self>) {} }",
       "ok"},
  };
  for (const Case& c : cases) EXPECT_EQ(validate(c.item), c.expected) << c.item;
}

// The checks are syntactic: `'a` is accepted although nothing declares it, and `Pin<&mut Foo>` is
// refused although `Foo` is the self type here. Only a literal `Self` passes. `unsafe fn other()
// -> u8 {}` breaks the rules for name, return type, parameters and `unsafe` at once, and is
// reported for its name. With no parameters, the error covers the empty parentheses.
TEST(PinnedDropValidate, Method) {
  struct Case {
    std::string_view method, expected;
  } cases[] = {
      {"fn drop(self: Pin<&mut Self>) {}", "ok"},
      {"fn drop(mut self: Pin<&mut Self>) -> () {}", "ok"},
      {"fn drop(self: core::pin::Pin<&'a mut Self>) {}", "ok"},
      {"fn drop(self: ::core::pin::Pin<&mut Self>) {}", "ok"},
      {"#[inline] pub(crate) const async fn drop<'x>(#[x] self: Pin<&'x mut Self>) where "
       "Self: Sized {}",
       "ok"},
      {"fn drop2(self: Pin<&mut Self>) {}",
       "method `drop2` is not a member of trait `PinnedDrop` | drop2"},
      {"fn r#drop(self: Pin<&mut Self>) {}",
       "method `r#drop` is not a member of trait `PinnedDrop` | r#drop"},
      // The name comes first, then the return type, then the parameters, then `unsafe`.
      {"unsafe fn other() -> u8 {}",
       "method `other` is not a member of trait `PinnedDrop` | other"},
      {"fn drop(self: Pin<&mut Self>) -> u8 {}", "method `drop` must return the unit type | u8"},
      {"fn drop() -> Option<()> {}", "method `drop` must return the unit type | Option<()>"},
      {"fn drop() {}", "method `drop` must take an argument `self: Pin<&mut Self>` | ()"},
      {"fn drop(&mut self) {}",
       "method `drop` must take an argument `self: Pin<&mut Self>` | &mut self"},
      {"fn drop(self) {}", "method `drop` must take an argument `self: Pin<&mut Self>` | self"},
      {"fn drop(&self) {}", "method `drop` must take an argument `self: Pin<&mut Self>` | &self"},
      {"fn drop(self: Pin<&Self>) {}",
       "method `drop` must take an argument `self: Pin<&mut Self>` | self: Pin<&Self>"},
      {"fn drop(self: Pin<&mut Foo>) {}",
       "method `drop` must take an argument `self: Pin<&mut Self>` | self: Pin<&mut Foo>"},
      {"fn drop(self: Pin<Box<Self>>) {}",
       "method `drop` must take an argument `self: Pin<&mut Self>` | self: Pin<Box<Self>>"},
      {"fn drop(this: Pin<&mut Self>) {}",
       "method `drop` must take an argument `self: Pin<&mut Self>` | this: Pin<&mut Self>"},
      {"fn drop(self: Pin<&mut Self, X>) {}",
       "method `drop` must take an argument `self: Pin<&mut Self>` | self: Pin<&mut Self, X>"},
      {"fn drop(self: Box<&mut Self>) {}",
       "method `drop` must take an argument `self: Pin<&mut Self>` | self: Box<&mut Self>"},
      {"fn drop(self: Pin<&mut <Self as X>::Y>) {}",
       "method `drop` must take an argument `self: Pin<&mut Self>` | "
       "self: Pin<&mut <Self as X>::Y>"},
      {"fn drop(self: <X as Y>::Pin<&mut Self>) {}",
       "method `drop` must take an argument `self: Pin<&mut Self>` | "
       "self: <X as Y>::Pin<&mut Self>"},
      {"fn drop(self: Pin<&mut Self>, x: u8) {}",
       "method `drop` must take an argument `self: Pin<&mut Self>` | self: Pin<&mut Self>, x: u8"},
      {"unsafe fn drop(self: Pin<&mut Self>) {}",
       "implementing the method `drop` is not unsafe | unsafe"},
      {"unsafe fn drop(&mut self) {}",
       "method `drop` must take an argument `self: Pin<&mut Self>` | &mut self"},
  };
  for (const Case& c : cases) {
    // The surrounding block is valid and the same for every row, so an error can only come from
    // the method under test.
    EXPECT_EQ(validate("impl PinnedDrop for Foo { " + std::string(c.method) + " }"), c.expected)
        << c.method;
  }
}

// The output as token words; errors are `compile_error!` invocations, first in the output.
TEST(PinnedDropAttribute, RefusedBlocksGiveTheErrorAndAPlaceholder) {
  constexpr std::string_view kPlaceholder =
      "::holdfast::__private::PinnedDrop for Foo<T> where T: Debug { unsafe fn "
      "drop(self: ::holdfast::__private::Pin<&mut Self>) {} }";
  auto error = [](std::string_view message) {
    return "::core::compile_error! { " + std::string(syntax::string_literal(message)) + " }";
  };
  struct Case {
    std::string_view args, item;
    std::string expected;
  } cases[] = {
      // Arguments are reported before the block is looked at, which is left out.
      {"x",
       "impl<T: Clone> PinnedDrop for Foo<T> where T: Debug { fn drop(self: Pin<&mut Self>) {} }",
       error("unexpected argument: `x`") + " impl<T: Clone> " + std::string(kPlaceholder)},
      // The arguments as the core prints them, token by token.
      {"a = 1, b", "impl<T: Clone> PinnedDrop for Foo<T> where T: Debug { const X: u8 = 0; }",
       error("unexpected argument: `a = 1 , b`") + " impl<T: Clone> " + std::string(kPlaceholder)},
      {"", "impl<T: Clone = u8> PinnedDrop for Foo<T> where T: Debug { fn drop(&mut self) {} }",
       error("method `drop` must take an argument `self: Pin<&mut Self>`") + " impl<T: Clone> " +
           std::string(kPlaceholder)},
      // The placeholder needs a type it can implement the trait for.
      {"", "impl PinnedDrop for &mut Foo { fn drop(self: Pin<&mut Self>) {} }",
       error("implementing the trait `PinnedDrop` on this type is unsupported")},
      {"x", "impl PinnedDrop for (A, B) { fn drop(self: Pin<&mut Self>) {} }",
       error("unexpected argument: `x`")},
  };
  for (const Case& c : cases) EXPECT_EQ(expand(c.args, c.item), normalised(c.expected)) << c.item;
}

TEST(PinnedDropAttribute, ArgumentErrorCoversTheArguments) {
  Source args("a = 1, b");
  TokenStream out =
      pinned_drop(args.take_tokens(), Source("impl PinnedDrop for Foo {}").take_tokens());
  ASSERT_TRUE(out[0].is_punct(':'));
  // Shown at the arguments, resolved at the macro's own edition.
  EXPECT_EQ(out[0].span(), Span::mixed_site().located_at(args.tokens().front().span()));
  const TokenTree& braces = out[7];
  ASSERT_TRUE(braces.is_group());
  EXPECT_EQ(braces.span(), Span::mixed_site().located_at(args.tokens().back().span()));
}

// `crate = path` puts the runtime crate's path where `::holdfast` would stand; nothing
// else is an argument.
TEST(PinnedDropAttribute, CrateArgumentNamesTheRuntimeCrate) {
  const std::string item = "impl PinnedDrop for Foo { fn drop(self: Pin<&mut Self>) {} }";
  const std::string out = expand("crate = ::hf,", item);
  EXPECT_NE(out.find(normalised("impl ::hf::__private::PinnedDrop for Foo")), std::string::npos)
      << out;
  EXPECT_NE(out.find(normalised("::hf::__private::pinned_drop_is_declared::<Self>();")),
            std::string::npos)
      << out;
  EXPECT_EQ(out.find("holdfast"), std::string::npos) << out;
  struct Case {
    std::string_view args, expected;
  } errors[] = {
      {"crate", "expected `crate = <path>`, found `crate` | crate"},
      {"crate = hf, x", "unexpected argument: `x` | x"},
      {"PinnedDrop", "unexpected argument: `PinnedDrop` | PinnedDrop"},
      {"crate = 1", "expected a path | 1"},
  };
  for (const Case& c : errors) {
    CoveredText source(c.args);
    auto parsed = parse_pinned_drop_args(source.tokens());
    ASSERT_FALSE(parsed.ok()) << c.args;
    EXPECT_EQ(source.describe(parsed.error()), c.expected) << c.args;
  }
}

// Without a parsed impl there is no type or generics to build a placeholder from, so the error
// stands alone. The last row has a valid block followed by another item, and the output still
// holds nothing of that block.
TEST(PinnedDropEntry, AnythingButAnImplBlockGivesOnlyTheParseError) {
  struct Case {
    std::string_view item, expected;
  } cases[] = {
      {"fn f() {}", "expected `impl` | fn"},
      {"#[inline] pub fn f() {}", "expected `impl` | pub"},
      {"struct S;", "expected `impl` | struct"},
      {"impl PinnedDrop for Foo {} struct S;", "unexpected token | struct"},
  };
  for (const Case& c : cases) {
    CoveredText source(c.item);
    TokenStream out = pinned_drop({}, source.tokens());
    // One `::core::compile_error!{..}` and nothing else: `: : core : : compile_error ! {..}`.
    ASSERT_EQ(out.size(), 8u) << c.item;
    // The part of `expected` before ` | ` is the message, compared as a quoted literal, and the
    // part after it is the covered text. For the first row the separator is at 15, so the message
    // is the first 15 characters and the covered text `fn` starts at 18.
    EXPECT_EQ(out[7].stream()[0].to_string(),
              syntax::string_literal(std::string(c.expected.substr(0, c.expected.find(" | ")))))
        << c.item;
    EXPECT_EQ(source.covered(out[0].span()), c.expected.substr(c.expected.find(" | ") + 3))
        << c.item;
  }
}

}  // namespace
}  // namespace holdfast::pinned_drop
