// The Unpin items of the derive, checked as token text and spans.
#include "holdfast/derive/unpin.hpp"

#include <gtest/gtest.h>

#include "derive_context_fixture.hpp"

namespace holdfast::derive {
namespace {

using testing::ContextFixture;
using testing::normalised;

std::string unpin_items(std::string_view item) {
  ContextFixture fixture(item);
  const Context* cx = fixture.cx();
  return cx ? testing::text_of(make_unpin_impl(*cx)) : "";
}

constexpr std::string_view kStruct =
    "pub struct Struct<'a, T: Clone, U> where U: Default { #[pin] a: T, b: &'a U }";

std::string with_args(std::string_view args, std::string_view item) {
  return "#[pin(__private(" + std::string(args) + "))] " + std::string(item);
}

TEST(UnpinImpl, ConditionalOnThePinnedFields) {
  EXPECT_EQ(unpin_items(with_args("", kStruct)), normalised(R"(
      impl<'pin, 'a, T: Clone, U> _holdfast::__private::Unpin for Struct<'a, T, U>
      where U: Default, _holdfast::__private::PinnedField<'pin, T>: _holdfast::__private::Unpin {}
      #[doc(hidden)]
      unsafe impl<'pin, 'a, T: Clone, U> _holdfast::UnsafeUnpin for Struct<'a, T, U>
      where U: Default, _holdfast::__private::PinnedField<'pin, T>: _holdfast::__private::Unpin {}
  )"));
}

TEST(UnpinImpl, FollowsTheUsersUnsafeUnpin) {
  EXPECT_EQ(unpin_items(with_args("UnsafeUnpin", kStruct)), normalised(R"(
      impl<'pin, 'a, T: Clone, U> _holdfast::__private::Unpin for Struct<'a, T, U>
      where U: Default, _holdfast::__private::PinnedField<'pin, Self>: _holdfast::UnsafeUnpin {}
  )"));
}

TEST(UnpinImpl, NeverWithNotUnpin) {
  EXPECT_EQ(unpin_items(with_args("!Unpin", kStruct)), normalised(R"(
      #[doc(hidden)]
      impl<'pin, 'a, T: Clone, U> _holdfast::__private::Unpin for Struct<'a, T, U>
      where U: Default,
          _holdfast::__private::PinnedField<'pin, _holdfast::__private::PhantomPinned>:
              _holdfast::__private::Unpin {}
      #[doc(hidden)]
      unsafe impl<'pin, 'a, T: Clone, U> _holdfast::UnsafeUnpin for Struct<'a, T, U>
      where U: Default,
          _holdfast::__private::PinnedField<'pin, _holdfast::__private::PhantomPinned>:
              _holdfast::__private::Unpin {}
  )"));
}

// The generics, self type and where clause of the `Unpin` impl, and the same on the
// `UnsafeUnpin` impl beside it, for the shapes of generics and fields that change them.
TEST(UnpinImpl, PinnedFieldBoundsFollowTheGenericsAndPinnedFields) {
  struct Case {
    std::string_view item, impl_generics, self_ty, where_clause;
  } cases[] = {
      // No parameters: the projection lifetime alone, one bound for the one pinned field.
      {"struct Struct { #[pin] a: u8 }", "<'pin>", "Struct",
       "where _holdfast::__private::PinnedField<'pin, u8>: _holdfast::__private::Unpin"},
      // A `?Sized` pinned field is fine inside `PinnedField`; the unpinned field is not bound.
      {"struct Q<'a, T: ?Sized> { r: &'a u8, #[pin] t: T }", "<'pin, 'a, T: ?Sized>", "Q<'a, T>",
       "where _holdfast::__private::PinnedField<'pin, T>: _holdfast::__private::Unpin"},
      // No pinned field: nothing decides, the type is always `Unpin`.
      {"struct S<T> { a: T }", "<'pin, T>", "S<T>", ""},
      // Lifetime bounds stay in the parameter list; const parameters take part; defaults
      // are left out; two pinned fields of one type are two bounds, in field order.
      {"struct S<'a, 'b: 'a, T = u8, const N: usize = 3> { #[pin] x: [T; N], #[pin] y: [T; N], "
       "z: &'b &'a () }",
       "<'pin, 'a, 'b: 'a, T, const N: usize>", "S<'a, 'b, T, N>",
       "where _holdfast::__private::PinnedField<'pin, [T; N]>: _holdfast::__private::Unpin, "
       "_holdfast::__private::PinnedField<'pin, [T; N]>: _holdfast::__private::Unpin"},
      // Field order across the variants of an enum; unpinned fields and unit variants add
      // nothing.
      {"/// docs\n#[derive(Clone)] pub(crate) enum E<T, U, V> { A(#[pin] U, V), B { #[pin] t: T "
       "}, C }",
       "<'pin, T, U, V>", "E<T, U, V>",
       "where _holdfast::__private::PinnedField<'pin, U>: _holdfast::__private::Unpin, "
       "_holdfast::__private::PinnedField<'pin, T>: _holdfast::__private::Unpin"},
      // A lifetime named like the projection one moves it aside; a raw name stays raw.
      {"struct r#type<'pin> { #[pin] a: &'pin u8 }", "<'pin_, 'pin>", "r#type<'pin>",
       "where _holdfast::__private::PinnedField<'pin_, &'pin u8>: _holdfast::__private::Unpin"},
  };
  for (const Case& c : cases) {
    const std::string tail = std::string(c.self_ty) + " " + std::string(c.where_clause) + " {}";
    const std::string expected = "impl" + std::string(c.impl_generics) +
                                 " _holdfast::__private::Unpin for " + tail +
                                 " #[doc(hidden)] unsafe impl" + std::string(c.impl_generics) +
                                 " _holdfast::UnsafeUnpin for " + tail;
    EXPECT_EQ(unpin_items(with_args("", c.item)), normalised(expected)) << c.item;
  }
}

TEST(UnpinImpl, UserWhereClauseComesFirstOnEveryItem) {
  EXPECT_EQ(unpin_items(with_args("", "struct S<T> where T: Copy, { #[pin] a: T }")), normalised(R"(
      impl<'pin, T> _holdfast::__private::Unpin for S<T>
      where T: Copy, _holdfast::__private::PinnedField<'pin, T>: _holdfast::__private::Unpin {}
      #[doc(hidden)]
      unsafe impl<'pin, T> _holdfast::UnsafeUnpin for S<T>
      where T: Copy, _holdfast::__private::PinnedField<'pin, T>: _holdfast::__private::Unpin {}
  )"));
}

// In the argument modes the compiler reports problems with the impls at the argument:
// every token the templates write carries its span, except `unsafe`; the types and
// generics of the input keep theirs.
TEST(UnpinImpl, ArgumentModesCarryTheArgumentsSpan) {
  struct Case {
    std::string_view args;
    std::string_view spans;
  } cases[] = {
      {"UnsafeUnpin",
       "impl@S <@c '@c pin@c >@c _holdfast@S :@S :@S __private@S :@S :@S Unpin@S for@S "
       "S@1:38 where@c _holdfast@S :@S :@S __private@S :@S :@S PinnedField@S <@S '@c pin@c ,@S "
       "Self@S >@S :@S _holdfast@S :@S :@S UnsafeUnpin@S {@S  }@S"},
      {"!Unpin",
       "#@S [@S doc@S (@S hidden@S )@S ]@S impl@S <@c '@c pin@c >@c _holdfast@S :@S :@S "
       "__private@S :@S :@S Unpin@S for@S S@1:33 where@c _holdfast@c :@c :@c __private@c :@c "
       ":@c PinnedField@c <@c '@c pin@c ,@c _holdfast@c :@c :@c __private@c :@c :@c "
       "PhantomPinned@c "
       ">@c :@c _holdfast@c :@c :@c __private@c :@c :@c Unpin@c {@S  }@S #@S [@S doc@S (@S "
       "hidden@S )@S ]@S unsafe@c impl@S"},
  };
  for (const Case& c : cases) {
    std::string text = with_args(c.args, "struct S { #[pin] a: u8 }");
    ContextFixture fixture(text);
    const Context* cx = fixture.cx();
    if (!cx) continue;
    std::string spans =
        testing::spans_of(make_unpin_impl(*cx), fixture.source(), cx->unpin_mode.span);
    EXPECT_EQ(spans.substr(0, c.spans.size()), c.spans) << text;
  }
}

}  // namespace
}  // namespace holdfast::derive
