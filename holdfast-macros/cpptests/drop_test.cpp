// The drop glue of the derive, checked as token text and spans.
#include "holdfast/derive/drop.hpp"

#include <gtest/gtest.h>

#include "derive_context_fixture.hpp"

namespace holdfast::derive {
namespace {

using testing::ContextFixture;
using testing::normalised;

// The fixture owns the Context that `cx` points to, so it has to live until the text is made. If
// no Context could be built, `cx()` has already failed the test and the empty string keeps the
// null pointer from being used.
std::string drop_items(std::string_view item) {
  ContextFixture fixture(item);
  const Context* cx = fixture.cx();
  return cx ? testing::text_of(make_drop_impl(*cx)) : "";
}

TEST(DropImpl, GuardWithoutPinnedDrop) {
  struct Case {
    std::string_view item, expected;
  } cases[] = {
      {"#[pin(__private())] struct Struct<T: Clone> where T: Default { #[pin] a: T }", R"(
          trait StructMustNotImplDrop {}
          #[allow(clippy::drop_bounds, drop_bounds)]
          impl<T: ?_holdfast::__private::Sized + _holdfast::__private::Drop> StructMustNotImplDrop for T {}
          impl<T: Clone> StructMustNotImplDrop for Struct<T> where T: Default {}
          #[doc(hidden)]
          impl<T: Clone> _holdfast::__private::PinnedDrop for Struct<T> where T: Default {
              unsafe fn drop(self: _holdfast::__private::Pin<&mut Self>) {}
          }
      )"},
      // No parameters; a raw name loses its `r#` in the trait's name; the blanket impl's
      // `T` is its own, whatever the type's parameters are called.
      {"#[pin(__private())] enum r#type { A(#[pin] u8) }", R"(
          trait typeMustNotImplDrop {}
          #[allow(clippy::drop_bounds, drop_bounds)]
          impl<T: ?_holdfast::__private::Sized + _holdfast::__private::Drop> typeMustNotImplDrop for T {}
          impl typeMustNotImplDrop for r#type {}
          #[doc(hidden)]
          impl _holdfast::__private::PinnedDrop for r#type {
              unsafe fn drop(self: _holdfast::__private::Pin<&mut Self>) {}
          }
      )"},
      // Lifetime and const parameters as in any impl of the type; no projection lifetime.
      {"#[pin(__private())] struct S<'a, T = u8, const N: usize = 1> { #[pin] a: &'a [T; N] }",
       R"(
          trait SMustNotImplDrop {}
          #[allow(clippy::drop_bounds, drop_bounds)]
          impl<T: ?_holdfast::__private::Sized + _holdfast::__private::Drop> SMustNotImplDrop for T {}
          impl<'a, T, const N: usize> SMustNotImplDrop for S<'a, T, N> {}
          #[doc(hidden)]
          impl<'a, T, const N: usize> _holdfast::__private::PinnedDrop for S<'a, T, N> {
              unsafe fn drop(self: _holdfast::__private::Pin<&mut Self>) {}
          }
      )"},
  };
  for (const Case& c : cases) EXPECT_EQ(drop_items(c.item), normalised(c.expected)) << c.item;
}

TEST(DropImpl, DropCallsThePinnedDrop) {
  EXPECT_EQ(drop_items("#[pin(__private(PinnedDrop))] struct Struct<T: Clone> where T: Default "
                       "{ #[pin] a: T }"),
            normalised(R"(
      impl<T: Clone> _holdfast::__private::Drop for Struct<T> where T: Default {
          #[allow(clippy::missing_inline_in_public_items)]
          fn drop(&mut self) {
              #[allow(unused_imports)] use ::holdfast::__private::shield as __pinned_self;
              unsafe {
                  let __pinned_self = _holdfast::__private::Pin::new_unchecked(self);
                  _holdfast::__private::PinnedDrop::drop(__pinned_self);
              }
          }
      }
      impl<T: Clone> _holdfast::__private::TypeMustBeDeclaredWithHoldfastPinnedDrop
          for Struct<T> where T: Default {}
  )"));
}

// A missing `#[pinned_drop]` impl is reported at the argument: every token of the `Drop`
// impl carries its span, except `unsafe` and the runtime crate's path (the user's own, or
// `::holdfast` at the call site) in the shield's import. The marker impl stays at the call site: a
// `#[pinned_drop]` block for an undeclared type is reported at that block instead.
TEST(DropImpl, PinnedDropTokensCarryTheArgumentsSpan) {
  ContextFixture fixture("#[pin(__private(PinnedDrop))] struct S { #[pin] a: u8 }");
  const Context* cx = fixture.cx();
  ASSERT_TRUE(cx);
  EXPECT_EQ(testing::spans_of(make_drop_impl(*cx), fixture.source(), *cx->pinned_drop_span),
            "impl@S _holdfast@S :@S :@S __private@S :@S :@S Drop@S for@S S@1:37 {@S #@S [@S "
            "allow@S (@S clippy@S :@S :@S missing_inline_in_public_items@S )@S ]@S fn@S drop@S "
            "(@S &@S mut@S self@S )@S {@S #@S [@S allow@S (@S unused_imports@S )@S ]@S use@S "
            ":@call site :@call site holdfast@call site :@S :@S __private@S :@S :@S shield@S as@S "
            "__pinned_self@S ;@S "
            "unsafe@c {@S "
            "let@S __pinned_self@S =@S _holdfast@S "
            ":@S :@S __private@S :@S :@S Pin@S :@S :@S new_unchecked@S (@S self@S )@S ;@S "
            "_holdfast@S :@S :@S __private@S :@S :@S PinnedDrop@S :@S :@S drop@S (@S "
            "__pinned_self@S )@S ;@S }@S }@S }@S impl@c _holdfast@c :@c :@c __private@c :@c :@c "
            "TypeMustBeDeclaredWithHoldfastPinnedDrop@c for@c S@1:37 {@c  }@c");
}

TEST(DropImpl, GuardTokensCarryTheCallSiteAndTheTraitTheNamesSpan) {
  ContextFixture fixture("#[pin(__private())] struct S { #[pin] a: u8 }");
  const Context* cx = fixture.cx();
  ASSERT_TRUE(cx);
  // `spans_of` needs some span to mark. The expected text contains no `@S`, so no token in the
  // compared part may carry this one.
  std::string spans = testing::spans_of(make_drop_impl(*cx), fixture.source(),
                                        syntax::Span::from_index(0xFFFFFFF0));
  // The 42 characters cover the trait declaration and the `#` of the next attribute; spans after
  // that are not checked. The two spaces inside the braces are the separators around an empty
  // group's missing content.
  EXPECT_EQ(spans.substr(0, 42), "trait@c SMustNotImplDrop@1:27 {@c  }@c #@c") << spans;
}

}  // namespace
}  // namespace holdfast::derive
