#include "holdfast/derive/derive.hpp"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>

#include "holdfast/derive/lints.hpp"
#include "syntax/parse/items.hpp"
#include "syntax/token.hpp"
#include "testing/source.hpp"

namespace holdfast::derive {
namespace {

using syntax::TokenSpan;
using syntax::TokenStream;
using testing::Source;

// Tokens as text, one space between any two tokens and inside the delimiters of groups,
// whatever their spacing: generated punctuation and the same punctuation written in Rust
// text differ in spacing only (`>` joint to `:` in `Foo<T>: 'pin`), which the compiler
// does not care about. A balanced part of a stream is a substring of the whole.
std::string flat(TokenSpan stream) {
  std::string out;
  for (const syntax::TokenTree& t : stream) {
    if (!out.empty()) out += ' ';
    if (t.is_group()) {
      const std::string inner = flat(t.stream());
      out += std::string(syntax::open_text(t.delimiter())) + (inner.empty() ? "" : " ") + inner +
             (inner.empty() ? "" : " ") + std::string(syntax::close_text(t.delimiter()));
    } else {
      out += t.to_string();
    }
  }
  return out;
}

// The derive's whole output as token text, or its error as `start-end: message` lines.
// `item` is written as the front end hands it over, `#[pin(__private(..))]` included.
std::string expand(std::string_view item) {
  // The same Source lexes the item and describes the error, because the spans in the error are
  // positions in its text.
  Source source(item);
  auto out = parse_derive(source.tokens());
  return out.ok() ? flat(out.value()) : source.describe(out.error());
}

// Rust text as token text (balanced: the fixture must lex).
std::string tokens(std::string_view text) { return flat(Source(text).tokens()); }

// The lint lists as token text, from the derive itself: these tests check where the lists
// stand, not what they hold (the quiet crate checks that, by denying every warning).
std::string global_lints() { return flat(global_allowed_lints()); }
std::string scope_lints() { return flat(scope_allowed_lints()); }

TEST(DeriveTest, OutputIsTheScopeLintsOnOneConstBlock) {
  // What the block holds is pinned by ui/tests/expand/derive/struct_default_names.
  Source source("#[pin(__private())] struct Foo<T> { #[pin] a: T, b: u8 }");
  auto out = parse_derive(source.tokens());
  ASSERT_TRUE(out.ok()) << source.describe(out.error());
  TokenSpan s = out.value();
  // `#` `[allow(...)]` `const` `_` `:` `()` `=` `{...}` `;`, and nothing around them.
  ASSERT_EQ(s.size(), 9u) << flat(s);
  EXPECT_EQ(flat(TokenStream(s.begin(), s.begin() + 2)), scope_lints());
  EXPECT_EQ(flat(TokenStream(s.begin() + 2, s.begin() + 7)), tokens("const _: () ="));
  EXPECT_TRUE(s[7].is_group(syntax::Delimiter::Brace)) << flat(s);
  EXPECT_TRUE(s[8].is_punct(';')) << flat(s);
  // No second scope inside the first.
  EXPECT_EQ(flat(s[7].stream()).find(tokens("const _: () =")), std::string::npos) << flat(s);
}

// The output holds each of `parts` (as token text), in this order.
void expect_parts_in_order(std::string_view item, std::initializer_list<std::string> parts) {
  // The spaces added at both ends let a part match at the very start or end of the output while
  // still matching whole tokens only: ` fn project ` is not found in ` fn project_ref `.
  const std::string out = " " + expand(item) + " ";
  std::size_t at = 0;
  // Each search starts where the previous match ended, so a part that occurs only earlier in the
  // output counts as missing. A failed ASSERT leaves this helper, not the test that called it;
  // later calls in that test still run.
  for (const std::string& part : parts) {
    const std::string want = " " + tokens(part) + " ";
    const std::size_t found = out.find(want, at);
    ASSERT_NE(found, std::string::npos) << "missing in order: " << want << "\nin: " << out;
    at = found + want.size() - 1;  // the next part may start at the closing space
  }
}

TEST(DeriveTest, TupleStructWithWhereClause) {
  expect_parts_in_order(
      "#[pin(__private(project_replace))] struct Bar<T>(#[pin] T, u8) where T: Copy;",
      {
          "const _: () =",
          "#[allow(dead_code, clippy::missing_docs_in_private_items, clippy::mut_mut)] "
          "struct __BarProjection<'pin, T>(::holdfast::__private::Pin<&'pin mut (T)>, "
          "&'pin mut (u8),) where T: Copy, Bar<T>: 'pin;",
          "struct __BarProjectionRef<'pin, T>(::holdfast::__private::Pin<&'pin (T)>, "
          "&'pin (u8),) where T: Copy, Bar<T>: 'pin;",
          "#[allow(dead_code, clippy::missing_docs_in_private_items)] "
          "struct __BarProjectionOwned<T>(::holdfast::__private::PhantomData<T>, u8,) "
          "where T: Copy;",
          "impl<T> Bar<T> where T: Copy",
          "let Self(__binding_0, __binding_1,) = "
          "_holdfast::__private::Pin::get_unchecked_mut(self); "
          "__BarProjection(_holdfast::__private::Pin::new_unchecked(__binding_0), __binding_1,)",
          "fn project_replace(self: _holdfast::__private::Pin<&mut Self>, "
          "__replacement: Self,) -> __BarProjectionOwned<T>",
          "let Self(__binding_0, __binding_1,) = &mut *__self_ptr; "
          "let __result = __BarProjectionOwned(_holdfast::__private::PhantomData, "
          "_holdfast::__private::ptr::read(__binding_1),); "
          "{ let __guard = _holdfast::__private::UnsafeDropInPlaceGuard::new(__binding_0); } "
          "__result",
      });
}

TEST(DeriveTest, ProjectReplaceWithAndWithoutName) {
  expect_parts_in_order(
      "#[pin(__private(project_replace))] struct Foo<T> { #[pin] a: T, b: u8 }",
      {
          "const _: () =",
          "#[allow(dead_code, clippy::missing_docs_in_private_items)] "
          "struct __FooProjectionOwned<T> { a: ::holdfast::__private::PhantomData<T>, b: u8, }",
          "fn project_ref",
          // The parameter's shield stands around an impl of its own, in a block of its own.
          "const _: () = { #[allow(unused_imports)] use ::holdfast::__private::{shield as "
          "__replacement}; impl<T> Foo<T> { "
          "#[allow(dead_code)] #[inline] fn project_replace(self: _holdfast::__private::Pin<&mut "
          "Self>, __replacement: Self,) -> __FooProjectionOwned<T> { "
          // The method's own locals are shielded in its body.
          "#[allow(unused_imports)] use ::holdfast::__private::{shield as __binding_0, shield as "
          "__binding_1, shield as __self_ptr, shield as __guard, shield as __result}; "
          "unsafe { let __self_ptr: *mut "
          "Self = _holdfast::__private::Pin::get_unchecked_mut(self); let __guard = "
          "_holdfast::__private::UnsafeOverwriteGuard::new(__self_ptr, __replacement,); let Self "
          "{ a: __binding_0, b: __binding_1, } = &mut *__self_ptr; let __result = "
          "__FooProjectionOwned { a: _holdfast::__private::PhantomData, b: "
          "_holdfast::__private::ptr::read(__binding_1), }; { let __guard = "
          "_holdfast::__private::UnsafeDropInPlaceGuard::new(__binding_0); } __result } } } };",
          "impl<'pin, T> _holdfast::__private::Unpin for Foo<T>",
      });
  // A named owned type stands beside the item, before the scope, with the global lints.
  const std::string out =
      expand("#[pin(__private(project_replace = FooOwn))] struct Foo<T> { #[pin] a: T, b: u8 }");
  const std::string named_first =
      tokens("#[allow(dead_code, " + global_lints() +
             " clippy::missing_docs_in_private_items)] struct FooOwn<T> { a: "
             "::holdfast::__private::PhantomData<T>, b: u8, }") +
      " " + scope_lints();
  EXPECT_EQ(out.rfind(named_first, 0), 0u) << out;
  EXPECT_NE(out.find(tokens("-> FooOwn<T>")), std::string::npos) << out;
}

// The names rustc 1.95 reports (checked by compiling each), and some it does not.
TEST(DeriveTest, NamingLintsAreAllowedWhereRustcWouldReportAName) {
  for (const char* reported : {"a__b", "aB", "A", "a_B", "caf\xc3\xa9"}) {
    EXPECT_TRUE(field_name_may_warn(reported)) << reported;
  }
  for (const char* fine :
       {"a", "a_b", "_a", "a_", "__a", "a1", "a_1", "__", "a__", "type", "a1_", "_1a"}) {
    EXPECT_FALSE(field_name_may_warn(fine)) << fine;
  }
  for (const char* reported :
       {"A_b", "A_B", "A_1", "a", "A__B", "X_1_2", "A1__2", "\xc3\x89t\xc3\xa9"}) {
    EXPECT_TRUE(variant_name_may_warn(reported)) << reported;
  }
  for (const char* fine : {"A", "Ab", "AB", "A1_2", "_A", "A_", "A1", "Ab_", "V1_2a", "__", "_1"}) {
    EXPECT_FALSE(variant_name_may_warn(fine)) << fine;
  }
  // Only an item with such a name gets the allowances, on each projection type.
  const std::string plain =
      expand("#[pin(__private(project = P, project_replace = O))] enum E { A { #[pin] x: u8 } }");
  EXPECT_EQ(plain.find("non_snake_case"), std::string::npos) << plain;
  EXPECT_NE(plain.find(tokens("#[allow(dead_code, " + global_lints() +
                              " clippy::missing_docs_in_private_items, clippy::mut_mut)] enum P")),
            std::string::npos)
      << plain;
  expect_parts_in_order(
      "#[pin(__private(project = P, project_replace = O))] enum E { a { #[pin] xY: u8 } }",
      {"#[allow(dead_code, " + global_lints() +
           " non_snake_case, non_camel_case_types, clippy::missing_docs_in_private_items, "
           "clippy::mut_mut)] enum P",
       "#[allow(dead_code, " + global_lints() +
           " non_snake_case, non_camel_case_types, variant_size_differences, "
           "clippy::large_enum_variant, clippy::missing_docs_in_private_items)] enum O"});
  expect_parts_in_order(
      "#[pin(__private(project_replace))] struct S { #[pin] xY: u8 }",
      {"#[allow(dead_code, non_snake_case, clippy::missing_docs_in_private_items, "
       "clippy::mut_mut)] struct __SProjection"});
}

TEST(DeriveTest, UserAllowancesGoOnWhatRepeatsTheirItem) {
  // `allow` and `expect` of the item, a variant and a field, each as an `allow` on the same
  // part of every projection type; other attributes (`deny`, docs, a path `allow`) stay on
  // the item only.
  const std::string_view item =
      "#[pin(__private(project = P, project_ref = R, project_replace = O))] "
      "#[allow(clippy::type_complexity)] #[deny(missing_docs)] #[expect(non_snake_case)] "
      "enum E<T> { #[expect(clippy::option_option)] #[doc = \"a\"] A { "
      "#[pin] #[allow(clippy::vec_box, reason = \"b\")] x: T, #[lint::allow(x)] y: u8 }, "
      "B(#[allow(unused)] T) }";
  expect_parts_in_order(
      item,
      {
          "#[allow(clippy::type_complexity)] #[allow(non_snake_case)] enum P<'pin, T>",
          "{ #[allow(clippy::option_option)] A { #[allow(clippy::vec_box, reason = \"b\")] x: "
          "::holdfast::__private::Pin<&'pin mut (T)>, y: &'pin mut (u8), }, B(#[allow(unused)] "
          "&'pin mut (T),), }",
          "#[allow(clippy::type_complexity)] #[allow(non_snake_case)] enum R<'pin, T>",
          "{ #[allow(clippy::option_option)] A { #[allow(clippy::vec_box, reason = \"b\")] x: "
          "::holdfast::__private::Pin<&'pin (T)>, y: &'pin (u8), }, B(#[allow(unused)] &'pin "
          "(T),), }",
          "#[allow(clippy::type_complexity)] #[allow(non_snake_case)] enum O<T> { "
          "#[allow(clippy::option_option)] A { #[allow(clippy::vec_box, reason = \"b\")] x: "
          "::holdfast::__private::PhantomData<T>, y: u8, }, B(#[allow(unused)] T,), }",
      });
  const std::string out = expand(item);
  for (const char* kept_off : {"#[deny(missing_docs)]", "#[doc = \"a\"]", "#[lint::allow(x)]",
                               "#[expect(non_snake_case)]", "#[expect(clippy::option_option)]"}) {
    EXPECT_EQ(out.find(tokens(kept_off)), std::string::npos) << kept_off << " in " << out;
  }
}

TEST(DeriveTest, PinnedFieldsAreDroppedInDeclarationOrder) {
  // The guards are declared last field first, so they drop `a`, then `b`, then `c`.
  expect_parts_in_order(
      "#[pin(__private(project_replace))] struct S<A, B, C> { #[pin] a: A, #[pin] b: B, x: u8, "
      "#[pin] c: C }",
      {"{ let __guard = _holdfast::__private::UnsafeDropInPlaceGuard::new(__binding_3); "
       "let __guard = _holdfast::__private::UnsafeDropInPlaceGuard::new(__binding_1); "
       "let __guard = _holdfast::__private::UnsafeDropInPlaceGuard::new(__binding_0); } "
       "__result"});
  expect_parts_in_order(
      "#[pin(__private(project_replace))] struct S { x: u8 }",
      {"let __result = __SProjectionOwned { x: _holdfast::__private::ptr::read(__binding_0), "
       "}; {} __result"});
}

TEST(DeriveTest, EnumWithNamedProjectionAndOwnedTypes) {
  const std::string_view item =
      "#[pin(__private(project = EP, project_replace = EOwn))] "
      "enum E<T> { A { #[pin] x: T, y: u8 }, B(T), C }";
  const std::string global = global_lints();
  // Both named types come first, beside the item, with the global lints.
  expect_parts_in_order(
      item,
      {
          "#[allow(dead_code, " + global +
              " clippy::missing_docs_in_private_items, clippy::mut_mut)] "
              "enum EP<'pin, T> where E<T>: 'pin { A { x: ::holdfast::__private::Pin<&'pin mut "
              "(T)>, y: &'pin mut (u8), }, B(&'pin mut (T),), C, }",
          "#[allow(dead_code, " + global +
              " variant_size_differences, clippy::large_enum_variant, "
              "clippy::missing_docs_in_private_items)] enum EOwn<T> { A { x: "
              "::holdfast::__private::PhantomData<T>, y: u8, }, B(T,), C, }",
          scope_lints() + " const _: () =",
          "impl<T> E<T>",
          "#[allow(dead_code)] #[inline] fn project<'pin>(self: "
          "_holdfast::__private::Pin<&'pin mut Self>,) -> EP<'pin, T> { "
          "#[allow(unused_imports)] use ::holdfast::__private::{shield as __binding_0, shield as "
          "__binding_1}; unsafe { match "
          "_holdfast::__private::Pin::get_unchecked_mut(self) { Self::A { x: __binding_0, y: "
          "__binding_1, } => EP::A { x: _holdfast::__private::Pin::new_unchecked(__binding_0), y: "
          "__binding_1, }, Self::B(__binding_0,) => EP::B(__binding_0,), Self::C => EP::C, } } }",
          "#[allow(dead_code)] #[inline] fn project_replace",
          "match &mut *__self_ptr { Self::A { x: __binding_0, y: __binding_1, } => { let __result "
          "= EOwn::A { x: _holdfast::__private::PhantomData, y: "
          "_holdfast::__private::ptr::read(__binding_1), }; { let __guard = "
          "_holdfast::__private::UnsafeDropInPlaceGuard::new(__binding_0); } __result } "
          "Self::B(__binding_0,) => { let __result = "
          "EOwn::B(_holdfast::__private::ptr::read(__binding_0),); {} __result } Self::C => { let "
          "__result = EOwn::C; {} __result } }",
      });
  const std::string out = expand(item);
  // The named mutable projection first: the global list opens the output.
  EXPECT_EQ(out.rfind("# [ allow ( dead_code , " + global + " ", 0), 0u) << out;
  EXPECT_EQ(out.find("project_ref"), std::string::npos) << out;
  // An enum cannot be packed: no packed-layout check.
  EXPECT_EQ(out.find("unaligned_references"), std::string::npos) << out;
}

TEST(DeriveTest, EnumWithoutNamesGetsAnEmptyImplAndNoTypes) {
  const std::string out =
      expand("#[pin(__private())] enum E<T> { A { #[pin] x: T, y: u8 }, B(T), C }");
  EXPECT_EQ(out.find(scope_lints()), 0u) << out;
  // No method binds the fields, so no shield is declared for them.
  EXPECT_NE(out.find(tokens("use ::holdfast as _holdfast; impl<T> E<T> {}")), std::string::npos)
      << out;
  EXPECT_EQ(out.find("Projection"), std::string::npos) << out;
  // The pinned field is still what the Unpin condition is about.
  EXPECT_NE(
      out.find(tokens("impl<'pin, T> _holdfast::__private::Unpin for E<T> where "
                      "_holdfast::__private::PinnedField<'pin, T>: _holdfast::__private::Unpin "
                      "{}")),
      std::string::npos)
      << out;
}

TEST(DeriveTest, ContextNamesLifetimeVisibilityAndGenerics) {
  // A lifetime of the item that begins with `'pin` moves the projection lifetime away; the
  // names do not change.
  expect_parts_in_order("#[pin(__private())] struct Foo<'pin, T> { #[pin] f: &'pin T }",
                        {"struct __FooProjection<'pin_, 'pin, T> where Foo<'pin, T>: 'pin_ { f: "
                         "::holdfast::__private::Pin<&'pin_ mut (&'pin T)>, }"});
  // `pub` becomes `pub(crate)` on the projection types and methods; a field keeps its own.
  expect_parts_in_order(
      "#[pin(__private())] pub struct Foo<T: Clone> where T: Copy { #[pin] pub a: T, b: u8 }",
      {"pub(crate) struct __FooProjection<'pin, T: Clone> where T: Copy, Foo<T>: 'pin { pub a: "
       "::holdfast::__private::Pin<&'pin mut (T)>, b: &'pin mut (u8), }",
       "impl<T: Clone> Foo<T> where T: Copy",
       "#[allow(dead_code)] #[inline] pub(crate) fn project"});
  // Defaults stay on the projection types, not on the impl; const parameters take part.
  expect_parts_in_order(
      "#[pin(__private())] struct Foo<T = u8, const N: usize = 3> { a: [T; N] }",
      {"struct __FooProjection<'pin, T = u8, const N: usize = 3> where Foo<T, N>: "
       "'pin { a: &'pin mut ([T; N]), }",
       "impl<T, const N: usize> Foo<T, N>"});
  // A where clause that ends in a comma takes the bound without another one.
  expect_parts_in_order("#[pin(__private())] struct S<T> where T: Copy, { a: T }",
                        {"struct __SProjection<'pin, T> where T: Copy, S<T>: 'pin { a: &'pin mut "
                         "(T), }"});
  // Raw identifiers: the default names drop the `r#`.
  expect_parts_in_order(
      "#[pin(__private())] struct r#type { r#type: u8 }",
      {"struct __typeProjection<'pin> where r#type: 'pin { r#type: &'pin mut (u8), }",
       "let Self { r#type: __binding_0, } = _holdfast::__private::Pin::get_unchecked_mut(self); "
       "__typeProjection { r#type: __binding_0, }"});
}

// Copied unchanged into the projection struct, `Self` would mean the projection, so it is replaced
// in the where clause and in nested field types. In `[T; Self::N]` the length is an expression,
// where `List<T>::N` would be read as comparisons; hence the form `<List<T>>::N`.
TEST(DeriveTest, SelfInTheItemIsTheItemsType) {
  expect_parts_in_order(
      "#[pin(__private())] struct List<T> where Self: Sized { #[pin] next: Option<Box<Self>>, v: "
      "[T; Self::N] }",
      {"struct __ListProjection<'pin, T> where List<T>: Sized, List<T>: 'pin { next: "
       "::holdfast::__private::Pin<&'pin mut (Option<Box<List<T>>>)>, v: &'pin mut ([T; "
       "<List<T>>::N]), }"});
}

// rustc hands a derive its item with the parameters `#[cfg]` removed taken out of fn
// pointers and fn items but their commas left; the copied field types must be Rust again.
TEST(DeriveTest, CommasOfParametersTheCfgRemovedAreDropped) {
  expect_parts_in_order(
      "#[pin(__private())] struct S { #[pin] f: fn(, u16, , ) -> Option<fn(, , u8)>, g: [u8; { "
      "const fn h(, b: usize,) -> usize { b } h(1) }], k: extern \"C\" fn(, ...) }",
      {"struct __SProjection<'pin> where S: 'pin { f: ::holdfast::__private::Pin<&'pin mut "
       "(fn(u16,) "
       "-> Option<fn(u8)>)>, g: &'pin mut ([u8; { const fn h(b: usize,) -> usize { b } h(1) }]), "
       "k: &'pin mut (extern \"C\" fn(...)), }"});
}

// Every name the derive declares is lengthened until the input spells no identifier so;
// what the input does not spell keeps its plain name.
TEST(DeriveTest, GeneratedNamesDifferFromTheInputsIdentifiers) {
  struct Case {
    std::string_view item;
    std::initializer_list<std::string> parts;
  } cases[] = {
      {"#[pin(__private())] struct Foo { #[pin] a: __FooProjection, b: FooMustNotImplDrop }",
       {"struct __FooProjection_<'pin>", "struct __FooProjectionRef<'pin>",
        "-> __FooProjection_<'pin>", "trait FooMustNotImplDrop_ {}"}},
      {"#[pin(__private())] struct S { this: u8, __binding_1: (u8,) }",
       {"#[allow(unused_imports)] use ::holdfast::__private::{shield as __binding_0, shield as "
        "__binding_1_, shield as this_}; #[forbid(unaligned_references, safe_packed_borrows)] "
        "let _ = |this_: &Self| { let _ = &this_.this; let _ = &this_.__binding_1; }; unsafe"}},
      {"#[pin(__private(project_replace))] struct S<__guard> { #[pin] __binding_0: __guard, "
       "__self_ptr: u8, __result: [__replacement; 1] }",
       {"let Self { __binding_0: __binding_0_, __self_ptr: __binding_1, __result: __binding_2, } "
        "= _holdfast::__private::Pin::get_unchecked_mut(self);",
        "fn project_replace(self: _holdfast::__private::Pin<&mut Self>, __replacement_: Self,)",
        "let __self_ptr_: *mut Self = _holdfast::__private::Pin::get_unchecked_mut(self); "
        "let __guard_ = _holdfast::__private::UnsafeOverwriteGuard::new(__self_ptr_, "
        "__replacement_,);",
        "= &mut *__self_ptr_; let __result_ = __SProjectionOwned",
        "{ let __guard_ = _holdfast::__private::UnsafeDropInPlaceGuard::new(__binding_0_); } "
        "__result_"}},
      // Each binding by itself: only the one the input spells is lengthened.
      {"#[pin(__private(project = EP))] enum E { A(#[pin] u8, __binding_1), B { x: __binding_1_ } "
       "}",
       {"Self::A(__binding_0, __binding_1__,) => EP::A("
        "_holdfast::__private::Pin::new_unchecked(__binding_0), __binding_1__,)",
        "Self::B { x: __binding_0, } => EP::B { x: __binding_0, }"}},
      {"#[pin(__private(PinnedDrop))] struct S { #[pin] a: [u8; __pinned_self] }",
       {"let __pinned_self_ = _holdfast::__private::Pin::new_unchecked(self); "
        "_holdfast::__private::PinnedDrop::drop(__pinned_self_);"}},
  };
  for (const Case& c : cases) expect_parts_in_order(c.item, c.parts);
}

// A field type that holds a trait object or `!` is referred to as `Unchanged<..>`, whose
// parameter gives a trait object the default lifetime it has as a field; any other type
// keeps the plain parentheses. The owned projection holds the field types themselves.
TEST(DeriveTest, TypesWithDynOrNeverAreReferredToUnchanged) {
  struct Case {
    std::string_view ty;
    bool unchanged;
  } cases[] = {
      {"Box<dyn Fn() + Send>", true},
      {"*mut dyn Sync", true},
      {"&'static (dyn Sync + 'static)", true},
      {"fn() -> !", true},
      {"[u8; !0]", true},
      // A macro call may expand to a trait object, whatever its arguments.
      {"m!(dyn Sync)", true},
      {"m!(u8)", true},
      {"Vec<Option<Box<dyn Sync>>>", true},
      {"u8", false},
      {"Box<u8>", false},
      {"&'static str", false},
      {"dynamic::Dyn", false},
      {"r#dyn::Trait", false},
  };
  for (const Case& c : cases) {
    const std::string ty(c.ty);
    const std::string referred =
        c.unchanged ? "::holdfast::__private::Unchanged<" + ty + ">" : "(" + ty + ")";
    expect_parts_in_order(
        "#[pin(__private(project_replace))] struct S { #[pin] p: " + ty + ", u: " + ty + " }",
        {"{ p: ::holdfast::__private::Pin<&'pin mut " + referred + ">, u: &'pin mut " + referred +
             ", }",
         "{ p: ::holdfast::__private::Pin<&'pin " + referred + ">, u: &'pin " + referred + ", }",
         "{ p: ::holdfast::__private::PhantomData<" + ty + ">, u: " + ty + ", }"});
  }
  // A `$t:ty` fragment arrives as a none-delimited group, whose contents count too.
  const Case fragments[] = {{"dyn Sync", true}, {"Box<dyn Sync>", true}, {"Box<u8>", false}};
  for (const auto& [fragment, unchanged] : fragments) {
    syntax::TokenStream item =
        Source("#[pin(__private())] struct S { #[pin] p: TYPE }").take_tokens();
    ASSERT_TRUE(item.back().stream().back().is_ident("TYPE"));
    const syntax::TokenTree group = syntax::TokenTree::group(
        syntax::Delimiter::None, Source(fragment).take_tokens(), syntax::Span::call_site());
    testing::edit_contents(item.back(),
                           [&](syntax::TokenStream& fields) { fields.back() = group; });
    auto out = parse_derive(item);
    ASSERT_TRUE(out.ok()) << fragment;
    EXPECT_EQ(flat(out.value()).find("Unchanged") != std::string::npos, unchanged) << fragment;
  }
}

// The stream holding the first identifier `name` (at any depth) and its index there.
std::optional<std::pair<TokenSpan, std::size_t>> find_ident(TokenSpan stream,
                                                            std::string_view name) {
  for (std::size_t i = 0; i < stream.size(); ++i) {
    if (stream[i].is_ident(name)) return std::make_pair(stream, i);
    if (stream[i].is_group()) {
      if (auto found = find_ident(stream[i].stream(), name)) return found;
    }
  }
  return std::nullopt;
}

TEST(DeriveTest, ProjectReplaceSignatureTokensPointAtTheArgument) {
  const std::string_view item =
      "#[pin(__private(project_replace))] pub struct Foo<T> { #[pin] a: T, b: u8 }";
  Source source(item);
  auto out = parse_derive(source.tokens());
  ASSERT_TRUE(out.ok());
  auto found = find_ident(out.value(), "project_replace");
  ASSERT_TRUE(found);
  const auto [s, i] = *found;
  const std::string argument = "1:" + std::to_string(item.find("project_replace"));
  // `pub(crate) fn project_replace(...) -> __FooProjectionOwned<T> { .. }`
  ASSERT_GE(i, 3u);
  EXPECT_EQ(source.where(s[i - 1].span()), argument);  // fn
  EXPECT_EQ(source.where(s[i].span()), argument);
  const syntax::TokenTree& params = s[i + 1];
  ASSERT_TRUE(params.is_group(syntax::Delimiter::Parenthesis));
  EXPECT_EQ(source.where(params.span()), argument);
  // They resolve at the call site, as the body does, where `self` must name the same
  // parameter (an argument from a `macro_rules!` fragment has another hygiene).
  for (const syntax::TokenTree& t : params.stream()) {
    EXPECT_EQ(source.where(t.span()), argument) << t.to_string();
    EXPECT_EQ(t.span().resolution, syntax::Span::call_site().resolution) << t.to_string();
  }
  EXPECT_EQ(source.where(s[i + 2].span()), argument);  // -
  EXPECT_EQ(source.where(s[i + 3].span()), argument);  // >
  // The visibility, the owned type's name and its arguments keep their own spans.
  EXPECT_EQ(source.where(s[i - 2].span()), "1:" + std::to_string(item.find("pub")));
  EXPECT_EQ(s[i + 4].text(), "__FooProjectionOwned");
  EXPECT_EQ(source.where(s[i + 4].span()), "1:" + std::to_string(item.find("Foo")));
  EXPECT_EQ(source.where(s[i + 6].span()), "1:" + std::to_string(item.find("T>")));
  // The body is the macro's.
  const syntax::TokenTree& body = s[i + 8];
  ASSERT_TRUE(body.is_group(syntax::Delimiter::Brace));
  EXPECT_EQ(source.where(body.span()), "call site");
  auto in_body = find_ident(body.stream(), "self");
  ASSERT_TRUE(in_body);
  const auto [body_stream, at_self] = *in_body;
  EXPECT_EQ(body_stream[at_self].span().resolution, params.stream()[0].span().resolution);
}

// Unusual but valid items: the derive produces output for each, and that output parses
// back as items.
TEST(DeriveTest, OutputOfUnusualItemsParsesAsItems) {
  const std::string_view items[] = {
      "#[pin(__private(project_replace))] struct S<'a, T: 'a + ?Sized, const N: usize = { 1 + 2 }> "
      "where for<'b> &'b T: Clone { a: [u8; N], #[pin] t: &'a T }",
      "#[pin(__private(project = P, project_ref = R, project_replace = O))] pub(crate) enum E<T> "
      "where T: Copy, { #[cfg(all())] A(#[pin] T), /// doc\n B { #[doc = \"x\"] b: fn(&T) -> T }, "
      "C }",
      "#[pin(__private(!Unpin))] pub(super) struct U(pub(in crate) u8, #[pin] Box<dyn Fn() + "
      "Send>);",
      "#[pin(__private(UnsafeUnpin, PinnedDrop))] struct D<T> { #[pin] t: T }",
      "#[repr(C)] #[pin(__private())] struct C { x: u8, #[pin] y: [u32; 2] }",
      "#[pin(__private())] struct Q { r#in: u8, #[pin] r#ref: Self }",
      // A lifetime parameter is no type: a projection type may share its name.
      "#[pin(__private(project = a, project_ref = b))] struct L<'a, 'b> { x: &'a &'b u8 }",
  };
  for (std::string_view item : items) {
    Source source(item);
    auto out = parse_derive(source.tokens());
    ASSERT_TRUE(out.ok()) << item << "\n" << source.describe(out.error());
    syntax::Parser p(out.value());
    auto file = syntax::parse_file(p);
    EXPECT_TRUE(file.ok()) << item << "\n" << flat(out.value());
  }
}

// `start-end: message`, with the span from the first occurrence of `first` to the
// occurrence of `last` at or after it (for errors on single-line items).
std::string error_at(std::string_view item, std::string_view first, std::string_view last,
                     std::string_view message) {
  // The end is where `last` begins, not where it finishes. For the duplicate `#[pin]` on a struct
  // field, `#[pin] a` is found at 38 and `[pin] a` at 39, which gives `1:38-1:39`. Searching for
  // `last` from `start` skips earlier matches, such as the `()` of `__private()`. A text that is
  // not in the item yields `npos`, a huge number, so a mistyped case fails instead of passing.
  const std::size_t start = item.find(first);
  const std::size_t end = item.find(last, start);
  return "1:" + std::to_string(start) + "-1:" + std::to_string(end) + ": " + std::string(message);
}

TEST(DeriveTest, RejectsWhatCannotBeProjected) {
  struct Case {
    std::string_view item, first, last, message;
  } cases[] = {
      {"#[pin(__private())] struct S;", "S", "S",
       "#[holdfast] attribute may not be used on structs with zero fields"},
      {"#[pin(__private())] struct S {}", "{}", "{}",
       "#[holdfast] attribute may not be used on structs with zero fields"},
      {"#[pin(__private())] struct S();", "();", "();",
       "#[holdfast] attribute may not be used on structs with zero fields"},
      {"#[pin(__private())] struct S { #[pin] #[pin] a: u8 }", "#[pin] a", "[pin] a",
       "duplicate #[pin] attribute"},
      {"#[pin(__private())] struct S { #[pin(x)] a: u8 }", "(x)", "(x)",
       "unexpected token in attribute"},
      {"#[pin(__private(project_replace))] enum E { A(u8) }", "project_replace", "project_replace",
       "`project_replace` argument requires a value when used on enums"},
      {"#[pin(__private())] enum E {}", "{}", "{}",
       "#[holdfast] attribute may not be used on enums without variants"},
      {"#[pin(__private())] enum E { A, B {}, C() }", "A", "()",
       "#[holdfast] attribute may not be used on enums with zero fields"},
      {"#[pin(__private())] enum E { A(u8), B = 2, C = 3 }", "2", "2",
       "#[holdfast] attribute may not be used on enums with discriminants"},
      {"#[pin(__private())] enum E { #[pin] A(u8) }", "#[pin] A", "[pin] A",
       "#[pin] attribute may only be used on fields of structs or variants"},
      // The variant walk stops at the first failing variant.
      {"#[pin(__private())] enum E { A = 1, #[pin] B(u8) }", "1", "1",
       "#[holdfast] attribute may not be used on enums with discriminants"},
      {"#[pin(__private())] enum E { A(u8), B { #[pin] #[pin] x: u8 } }", "#[pin] x", "[pin] x",
       "duplicate #[pin] attribute"},
      {"#[pin(__private(project = Foo))] struct Foo { a: u8 }", "Foo)", "Foo)",
       "name `Foo` is the same as the original type name"},
      {"#[pin(__private(project_replace = Foo))] struct Foo { a: u8 }", "Foo)", "Foo)",
       "name `Foo` is the same as the original type name"},
      // The argument check comes first.
      {"#[pin(__private(project = Foo, project_ref = Foo))] struct Foo { a: u8 }", "Foo))", "Foo))",
       "name `Foo` is already specified by `project` argument"},
      {"#[pin(__private(Bogus))] struct Foo { a: u8 }", "Bogus", "Bogus",
       "unexpected argument: Bogus"},
      {"#[pin(__private())] union U { a: u8 }", "#", "{",
       "#[holdfast] attribute may only be used on structs or enums"},
      // A projection type named like a type or const parameter, or a parameter named like
      // the item: the generated code would name the one where it means the other.
      {"#[pin(__private(project = T))] struct Foo<T> { a: T }", "T)", "T)",
       "name `T` is the same as a generic parameter of the original type"},
      {"#[pin(__private(project_ref = N))] struct Foo<'a, const N: usize> { a: &'a [u8; N] }", "N)",
       "N)", "name `N` is the same as a generic parameter of the original type"},
      {"#[pin(__private(project_replace = U))] enum E<T, U> { A(T, U) }", "U)", "U)",
       "name `U` is the same as a generic parameter of the original type"},
      {"#[pin(__private())] struct Foo<Foo> { a: Foo }", "Foo>", "Foo>",
       "generic parameter `Foo` has the same name as the original type"},
      {"#[pin(__private())] enum E<T, const E: u8> { A(T) }", "E: u8", "E: u8",
       "generic parameter `E` has the same name as the original type"},
      // The alias through which generated code reaches the runtime crate, anywhere in the
      // input, even before the item is parsed.
      {"#[pin(__private())] struct S { a: _holdfast::Marker }", "_holdfast", "_holdfast",
       "`_holdfast` is reserved for the code #[holdfast] generates; rename it"},
      {"#[pin(__private())] struct S { a: [u8; { m!(_holdfast) }] }", "_holdfast", "_holdfast",
       "`_holdfast` is reserved for the code #[holdfast] generates; rename it"},
      {"#[pin(__private())] struct S { a: u8, } fn _holdfast() {}", "_holdfast", "_holdfast",
       "`_holdfast` is reserved for the code #[holdfast] generates; rename it"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(expand(c.item), error_at(c.item, c.first, c.last, c.message)) << c.item;
  }
}

// There is no argument to point at, so both ends of the error are the call site and not a position
// in the item.
TEST(DeriveTest, WithoutTheArgumentsAttributeIsAnError) {
  EXPECT_EQ(expand("struct S { a: u8 }"),
            "call site-call site: #[holdfast] attribute has been removed");
}

}  // namespace
}  // namespace holdfast::derive
