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
      #[allow(missing_debug_implementations, unnameable_types)]
      pub struct __Struct<'pin, 'a, T: Clone, U> where U: Default {
          __holdfast_use_generics: _holdfast::__private::AlwaysUnpin<'pin,
              (_holdfast::__private::PhantomData<T>, _holdfast::__private::PhantomData<U>)>,
          __field0: _holdfast::__private::Wrapper<'pin, T>,
          __lifetime0: &'a (),
      }
      impl<'pin, 'a, T: Clone, U> _holdfast::__private::Unpin for Struct<'a, T, U>
      where U: Default,
          _holdfast::__private::PinnedFieldsOf<__Struct<'pin, 'a, T, U>>: _holdfast::__private::Unpin {}
      #[doc(hidden)]
      unsafe impl<'pin, 'a, T: Clone, U> _holdfast::UnsafeUnpin for Struct<'a, T, U>
      where U: Default,
          _holdfast::__private::PinnedFieldsOf<__Struct<'pin, 'a, T, U>>: _holdfast::__private::Unpin {}
  )"));
}

TEST(UnpinImpl, FollowsTheUsersUnsafeUnpin) {
  EXPECT_EQ(unpin_items(with_args("UnsafeUnpin", kStruct)), normalised(R"(
      impl<'pin, 'a, T: Clone, U> _holdfast::__private::Unpin for Struct<'a, T, U>
      where U: Default,
          _holdfast::__private::PinnedFieldsOf<_holdfast::__private::Wrapper<'pin, Self>>:
              _holdfast::UnsafeUnpin {}
  )"));
}

TEST(UnpinImpl, NeverWithNotUnpin) {
  EXPECT_EQ(unpin_items(with_args("!Unpin", kStruct)), normalised(R"(
      #[doc(hidden)]
      impl<'pin, 'a, T: Clone, U> _holdfast::__private::Unpin for Struct<'a, T, U>
      where U: Default,
          _holdfast::__private::PinnedFieldsOf<_holdfast::__private::Wrapper<'pin,
              _holdfast::__private::PhantomPinned>>: _holdfast::__private::Unpin {}
      #[doc(hidden)]
      unsafe impl<'pin, 'a, T: Clone, U> _holdfast::UnsafeUnpin for Struct<'a, T, U>
      where U: Default,
          _holdfast::__private::PinnedFieldsOf<_holdfast::__private::Wrapper<'pin,
              _holdfast::__private::PhantomPinned>>: _holdfast::__private::Unpin {}
  )"));
}

// The pinned-fields struct and the head of the `Unpin` impl, for the shapes of generics and
// fields that change them.
TEST(UnpinImpl, PinnedFieldsStructFollowsTheGenericsAndPinnedFields) {
  struct Case {
    std::string_view item, pinned_fields_struct, impl_head;
  } cases[] = {
      // No parameters: an empty tuple for the type parameters, no lifetime fields.
      {"struct Struct { #[pin] a: u8 }",
       "struct __Struct<'pin> { __holdfast_use_generics: "
       "_holdfast::__private::AlwaysUnpin<'pin, ()>, "
       "__field0: _holdfast::__private::Wrapper<'pin, u8>, }",
       "impl<'pin> _holdfast::__private::Unpin for Struct where "
       "_holdfast::__private::PinnedFieldsOf<__Struct<'pin>>: _holdfast::__private::Unpin"},
      // One type parameter is a parenthesised type, not a one-element tuple; a `?Sized`
      // pinned field is fine inside `Wrapper` even before the lifetime fields.
      {"struct Q<'a, T: ?Sized> { r: &'a u8, #[pin] t: T }",
       "struct __Q<'pin, 'a, T: ?Sized> { __holdfast_use_generics: "
       "_holdfast::__private::AlwaysUnpin<'pin, (_holdfast::__private::PhantomData<T>)>, "
       "__field0: _holdfast::__private::Wrapper<'pin, T>, __lifetime0: &'a (), }",
       "impl<'pin, 'a, T: ?Sized> _holdfast::__private::Unpin for Q<'a, T> where "
       "_holdfast::__private::PinnedFieldsOf<__Q<'pin, 'a, T>>: _holdfast::__private::Unpin"},
      // No pinned field: nothing decides, the type is always `Unpin`.
      {"struct S<T> { a: T }",
       "struct __S<'pin, T> { __holdfast_use_generics: "
       "_holdfast::__private::AlwaysUnpin<'pin, (_holdfast::__private::PhantomData<T>)>, }",
       "impl<'pin, T> _holdfast::__private::Unpin for S<T> where "
       "_holdfast::__private::PinnedFieldsOf<__S<'pin, T>>: _holdfast::__private::Unpin"},
      // Lifetime bounds stay in the parameter list; const parameters get no field; defaults
      // stay on the struct only; two pinned fields of one type are two fields.
      {"struct S<'a, 'b: 'a, T = u8, const N: usize = 3> { #[pin] x: [T; N], #[pin] y: [T; N], "
       "z: &'b &'a () }",
       "struct __S<'pin, 'a, 'b: 'a, T = u8, const N: usize = 3> { __holdfast_use_generics: "
       "_holdfast::__private::AlwaysUnpin<'pin, (_holdfast::__private::PhantomData<T>)>, "
       "__field0: _holdfast::__private::Wrapper<'pin, [T; N]>, "
       "__field1: _holdfast::__private::Wrapper<'pin, [T; N]>, "
       "__lifetime0: &'a (), __lifetime1: &'b (), }",
       "impl<'pin, 'a, 'b: 'a, T, const N: usize> _holdfast::__private::Unpin for S<'a, 'b, T, N> "
       "where _holdfast::__private::PinnedFieldsOf<__S<'pin, 'a, 'b, T, N>>: "
       "_holdfast::__private::Unpin"},
      // An enum's pinned fields are numbered through all variants. The item's own
      // attributes are not copied; its visibility is.
      {"/// docs\n#[derive(Clone)] pub(crate) enum E<T, U> { A(#[pin] T, u8), B { #[pin] u: U }, C "
       "}",
       "pub(crate) struct __E<'pin, T, U> { __holdfast_use_generics: "
       "_holdfast::__private::AlwaysUnpin<'pin, (_holdfast::__private::PhantomData<T>, "
       "_holdfast::__private::PhantomData<U>)>, "
       "__field0: _holdfast::__private::Wrapper<'pin, T>, "
       "__field1: _holdfast::__private::Wrapper<'pin, U>, }",
       "impl<'pin, T, U> _holdfast::__private::Unpin for E<T, U> where "
       "_holdfast::__private::PinnedFieldsOf<__E<'pin, T, U>>: _holdfast::__private::Unpin"},
      // A raw name loses its `r#`; a lifetime named like the projection one moves it aside.
      {"struct r#type<'pin> { #[pin] a: &'pin u8 }",
       "struct __type<'pin_, 'pin> { __holdfast_use_generics: "
       "_holdfast::__private::AlwaysUnpin<'pin_, ()>, "
       "__field0: _holdfast::__private::Wrapper<'pin_, &'pin u8>, __lifetime0: &'pin (), }",
       "impl<'pin_, 'pin> _holdfast::__private::Unpin for r#type<'pin> where "
       "_holdfast::__private::PinnedFieldsOf<__type<'pin_, 'pin>>: _holdfast::__private::Unpin"},
  };
  constexpr std::string_view kAllow = "#[allow(missing_debug_implementations, unnameable_types)]";
  for (const Case& c : cases) {
    std::string items = unpin_items(with_args("", c.item));
    std::string expected_start =
        normalised(std::string(kAllow) + " " + std::string(c.pinned_fields_struct) + " " +
                   std::string(c.impl_head) + " {}");
    EXPECT_EQ(items.substr(0, expected_start.size()), expected_start) << c.item;
  }
}

TEST(UnpinImpl, UserWhereClauseComesFirstOnEveryItem) {
  EXPECT_EQ(unpin_items(with_args("", "struct S<T> where T: Copy, { #[pin] a: T }")), normalised(R"(
      #[allow(missing_debug_implementations, unnameable_types)]
      struct __S<'pin, T> where T: Copy, {
          __holdfast_use_generics:
              _holdfast::__private::AlwaysUnpin<'pin, (_holdfast::__private::PhantomData<T>)>,
          __field0: _holdfast::__private::Wrapper<'pin, T>,
      }
      impl<'pin, T> _holdfast::__private::Unpin for S<T>
      where T: Copy, _holdfast::__private::PinnedFieldsOf<__S<'pin, T>>: _holdfast::__private::Unpin {}
      #[doc(hidden)]
      unsafe impl<'pin, T> _holdfast::UnsafeUnpin for S<T>
      where T: Copy, _holdfast::__private::PinnedFieldsOf<__S<'pin, T>>: _holdfast::__private::Unpin {}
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
       "S@1:38 where@c _holdfast@S :@S :@S __private@S :@S :@S PinnedFieldsOf@S <@S _holdfast@S "
       ":@S :@S __private@S :@S :@S Wrapper@S <@S '@c pin@c ,@S Self@S >@S >@S :@S _holdfast@S "
       ":@S :@S UnsafeUnpin@S {@S  }@S"},
      {"!Unpin",
       "#@S [@S doc@S (@S hidden@S )@S ]@S impl@S <@c '@c pin@c >@c _holdfast@S :@S :@S "
       "__private@S :@S :@S Unpin@S for@S S@1:33 where@c _holdfast@c :@c :@c __private@c :@c "
       ":@c PinnedFieldsOf@c <@c _holdfast@c :@c :@c __private@c :@c :@c Wrapper@c <@c '@c "
       "pin@c ,@c _holdfast@c :@c :@c __private@c :@c :@c PhantomPinned@c >@c >@c :@c "
       "_holdfast@c :@c :@c __private@c :@c :@c Unpin@c {@S  }@S #@S [@S doc@S (@S hidden@S )@S "
       "]@S unsafe@c impl@S"},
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
