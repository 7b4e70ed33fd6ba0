#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "holdfast/attribute.hpp"
#include "testing/source.hpp"

namespace holdfast {
namespace {

using syntax::Span;
using syntax::TokenSpan;
using syntax::TokenStream;
using syntax::TokenTree;
using testing::Source;

// The output as token text (as `to_string` spaces it), or the error as `start-end: message` lines.
std::string expand(std::string_view args, std::string_view item) {
  Source a(args), i(item);
  auto out = front_end::parse_attribute(a.tokens(), i.take_tokens());
  return out.ok() ? std::string(syntax::to_string(out.value())) : i.describe(out.error());
}

TEST(FrontEndTest, RewritesStructsAndEnumsForTheDerive) {
  struct Case {
    std::string_view args, item, expected;
  } cases[] = {
      {"", "pub struct S<T> { #[pin] f: T }",
       "#[derive(::holdfast::__private::__HoldfastInternalDerive)] #[pin(__private())] "
       "pub struct S<T> { #[pin] f: T }"},
      {"project = P", "#[derive(Debug)] enum E { A(u8) }",
       "#[derive(Debug)] #[derive(::holdfast::__private::__HoldfastInternalDerive)] "
       "#[pin(__private(project = P))] enum E { A(u8) }"},
      // The arguments are the derive's to judge: copied whatever they are.
      {"a, b c", "struct S;",
       "#[derive(::holdfast::__private::__HoldfastInternalDerive)] #[pin(__private(a, b c))] "
       "struct S;"},
      {"", "/// Docs.\n#[holdfast::holdfast] pub(crate) struct S(u8);",
       "#[doc = \" Docs.\"] #[holdfast::holdfast] "
       "#[derive(::holdfast::__private::__HoldfastInternalDerive)] #[pin(__private())] "
       "pub(crate) struct S(u8);"},
      // `crate = path` says where the derive is too; a malformed one is left to the derive.
      {"PinnedDrop, crate = ::hf", "struct S;",
       "#[derive(::hf::__private::__HoldfastInternalDerive)] "
       "#[pin(__private(PinnedDrop, crate = ::hf))] struct S;"},
      {"crate = facade::holdfast,", "struct S;",
       "#[derive(facade::holdfast::__private::__HoldfastInternalDerive)] "
       "#[pin(__private(crate = facade::holdfast,))] struct S;"},
      {"crate = \"hf\"", "struct S;",
       "#[derive(::holdfast::__private::__HoldfastInternalDerive)] "
       "#[pin(__private(crate = \"hf\"))] struct S;"},
      // Past the keyword nothing is looked at: the derive reports a malformed body.
      {"", "struct",
       "#[derive(::holdfast::__private::__HoldfastInternalDerive)] "
       "#[pin(__private())] struct"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(expand(c.args, c.item), syntax::to_string(Source(c.expected).tokens())) << c.item;
  }
}

TEST(FrontEndTest, RejectsWhatItCannotProject) {
  struct Case {
    std::string_view item, expected;
  } cases[] = {
      {"pub union U { a: u8 }",
       "1:0-1:12: #[holdfast] attribute may only be used on structs or enums"},
      {"#[doc = \"x\"] fn f() {}",
       "1:13-1:20: #[holdfast] attribute may only be used on structs or enums"},
      {"#[pin] struct S;",
       "1:0-1:1: #[pin] attribute may only be used on fields of structs or variants"},
      {"#[holdfast] struct S;", "1:0-1:1: duplicate #[holdfast] attribute"},
      // The checks come in a fixed order, and only the first match is reported.
      {"#[pin] #[holdfast] trait T {}",
       "1:19-1:27: #[holdfast] attribute may only be used on structs or enums"},
      {"#[holdfast] #[pin(x)] #[pin] enum E {}",
       "1:12-1:13: #[pin] attribute may only be used on fields of structs or variants"},
      // Parse errors in the attributes and the visibility come through as they are.
      {"#[] struct S;", "1:2-1:2: unexpected end of input, expected identifier"},
      {"pub(in ::) struct S;", "1:9-1:9: unexpected end of input, expected identifier"},
      {"", "call site-call site: #[holdfast] attribute may only be used on structs or enums"},
  };
  for (const Case& c : cases) EXPECT_EQ(expand("", c.item), c.expected) << c.item;
}

TEST(FrontEndTest, WrittenTokensCarryTheCallSiteAndUserTokensKeepTheirSpans) {
  Source args("project = P"), item("#[derive(Debug)] enum E {}");
  auto out = front_end::parse_attribute(args.tokens(), item.take_tokens());
  ASSERT_TRUE(out.ok());
  TokenSpan tokens = out.value();
  ASSERT_EQ(tokens.size(), 9u);
  // The user's attribute, then the two written ones, then the item.
  EXPECT_EQ(item.where(tokens[0].span()), "1:0");
  for (std::size_t i : {2u, 3u, 4u, 5u}) {
    EXPECT_EQ(tokens[i].span(), Span::call_site()) << tokens[i].to_string();
  }
  const TokenTree& pin_args = tokens[5].stream()[1];  // `pin` `(...)`
  ASSERT_TRUE(pin_args.is_group());
  TokenSpan private_args = pin_args.stream()[1].stream();  // `__private` `(...)`
  EXPECT_EQ(args.where(private_args[0].span()), "1:0");
  EXPECT_EQ(item.where(tokens[6].span()), "1:17");
}

}  // namespace
}  // namespace holdfast
