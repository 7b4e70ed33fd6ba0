// The refusal of packed layouts: the `repr` scan with its messages and spans, also through
// the none-delimited groups of macro fragments, and the field-borrowing check statement.
#include "holdfast/derive/packed.hpp"

#include <gtest/gtest.h>

#include "derive_context_fixture.hpp"
#include "syntax/ast/items.hpp"

namespace holdfast::derive {
namespace {

using syntax::Delimiter;
using syntax::TokenStream;
using syntax::TokenTree;
using testing::ContextFixture;
using testing::normalised;

// The check statement, or the error as `start-end: message`.
std::string checked(const ContextFixture& fixture) {
  const Context* cx = fixture.cx();
  if (!cx) return "";
  const syntax::Syntax* fields = nullptr;
  if (cx->kind == TypeKind::Struct) {
    const syntax::ast::Item item(fixture.item());
    auto list = syntax::ast::Struct(item.inner().syntax()).fields();
    fields = list ? &list->syntax() : &fixture.item();
  }
  auto result = ensure_not_packed(*cx, fields);
  if (!result.ok()) return fixture.source().describe(result.error());
  return testing::text_of(result.value());
}

std::string checked(std::string_view item) { return checked(ContextFixture(item)); }

constexpr std::string_view kMayNot =
    "#[holdfast] attribute may not be used on #[repr(packed)] types";

TEST(EnsureNotPacked, RejectsEveryPackedHint) {
  struct Case {
    std::string_view item, expected;
  } cases[] = {
      // The error covers the `packed` item alone, with its arguments.
      {"#[pin(__private())] #[repr(C, packed)] struct S { a: u8 }", "1:30-1:30: "},
      {"#[pin(__private())] #[repr(packed(2))] struct S { a: u8 }", "1:27-1:33: "},
      {"#[pin(__private())] #[repr(packed = 2)] struct S { a: u8 }",
       "1:27-1:36: #[repr(packed)] attribute should not be name-value pair"},
      {"#[pin(__private())] #[repr(packed)] enum E { A(u8) }",
       "1:27-1:27: #[repr(packed)] attribute should be applied to a struct or union"},
      {"#[pin(__private())] #[repr(packed = 2)] enum E { A(u8) }",
       "1:27-1:36: #[repr(packed)] attribute should be applied to a struct or union"},
      // Attribute order, then item order: the first `packed` met is the one reported.
      {"#[pin(__private())] #[repr(C)] #[repr(align(2), packed = 1, packed)] struct S { a: u8 }",
       "1:48-1:57: #[repr(packed)] attribute should not be name-value pair"},
      // Other brackets make a list too; the style of the attribute is not looked at.
      {"#[pin(__private())] #[repr[packed]] struct S { a: u8 }", "1:27-1:27: "},
      {"#[pin(__private())] #[repr{transparent, packed,}] struct S { a: u8 }", "1:40-1:40: "},
      // A unit struct is scanned too (its zero fields are reported later).
      {"#[pin(__private())] #[repr(packed)] struct S;", "1:27-1:27: "},
      // The whole list parses before any item is looked at.
      {"#[pin(__private())] #[repr(packed, 1)] struct S { a: u8 }",
       "1:35-1:35: expected identifier"},
      // Several hints, the commas inside a value's group not among them.
      {"#[pin(__private())] #[repr(align = (1, 2), C, packed(4))] struct S { a: u8 }",
       "1:46-1:52: "},
      // An item that ends early: at its comma, or at the end of the list (the call site).
      {"#[pin(__private())] #[repr(C, packed =, align(2))] struct S { a: u8 }",
       "1:38-1:38: unexpected end of input, expected an expression"},
      {"#[pin(__private())] #[repr(C, packed =)] struct S { a: u8 }",
       "call site-call site: unexpected end of input, expected an expression"},
      {"#[pin(__private())] #[repr(C, packed x, align(2))] struct S { a: u8 }",
       "1:37-1:37: unexpected token"},
  };
  for (const Case& c : cases) {
    std::string expected(c.expected);
    if (expected.back() == ' ') expected += kMayNot;
    EXPECT_EQ(checked(c.item), expected) << c.item;
  }
}

TEST(EnsureNotPacked, OtherHintsPass) {
  for (std::string_view repr :
       {"#[repr(C)]", "#[repr(align(8))]", "#[repr(transparent)]", "#[repr(u8)]", "#[repr()]",
        "#[repr]", "#[repr = \"packed\"]", "#[holdfast::repr(packed)]", "#[packed]",
        "#[repr(C, align(2),)]", "#[repr(packed::x)]", "#[doc(packed)]"}) {
    std::string item = "#[pin(__private())] " + std::string(repr) + " enum E { A(u8) }";
    EXPECT_EQ(checked(item), "") << repr;
  }
}

TEST(EnsureNotPacked, CheckStatementBorrowsEveryField) {
  struct Case {
    std::string_view item, expected;
  } cases[] = {
      // The statement names no item: the closure's parameter is a local of `project`, and
      // `Self` there is the item's type with its generics and where clause.
      {"#[pin(__private())] struct S<T> where T: Copy { a: T, b: u8 }", R"(
          #[forbid(unaligned_references, safe_packed_borrows)]
          let _ = |this: &Self| {
              let _ = &this.a;
              let _ = &this.b;
          };
      )"},
      {"#[pin(__private())] #[repr(C)] struct T<'a, U: ?Sized = u8, const N: usize = 2>(&'a U, "
       "[u8; N]);",
       R"(
          #[forbid(unaligned_references, safe_packed_borrows)]
          let _ = |this: &Self| {
              let _ = &this.0;
              let _ = &this.1;
          };
      )"},
      {"#[pin(__private())] struct r#type { r#fn: u8 }", R"(
          #[forbid(unaligned_references, safe_packed_borrows)]
          let _ = |this: &Self| { let _ = &this.r#fn; };
      )"},
      {"#[pin(__private())] struct U;", R"(
          #[forbid(unaligned_references, safe_packed_borrows)]
          let _ = |this: &Self| {};
      )"},
  };
  for (const Case& c : cases) EXPECT_EQ(checked(c.item), normalised(c.expected)) << c.item;
}

// --- attributes written through macro fragments ------------------------------------------

// A none-delimited group as a `$x:meta` fragment makes it. Its span is not that of its
// contents (the compiler gives it the span of the `$x` in the macro's definition), and an
// error must point at the contents, what the user wrote.
TokenTree fragment(TokenStream contents) {
  return TokenTree::group(Delimiter::None, std::move(contents), syntax::Span::call_site());
}

void wrap(TokenStream& tokens, std::size_t i) { tokens[i] = fragment({tokens[i]}); }

// Edits the contents of the `#[...]` after the private attribute, or the first item inside
// `repr(...)`.
template <class F>
void edit_second_attribute(TokenStream& tokens, F edit) {
  testing::edit_contents(tokens[3], edit);
}
template <class F>
void edit_repr_list(TokenStream& tokens, F edit) {
  edit_second_attribute(tokens, [&](TokenStream& meta) { testing::edit_contents(meta[1], edit); });
}
void wrap_first(TokenStream& tokens) { wrap(tokens, 0); }
void wrap_whole(TokenStream& tokens) { tokens = {fragment(tokens)}; }

TEST(EnsureNotPacked, LooksThroughMacroFragments) {
  struct Case {
    std::string_view name;
    void (*edit)(TokenStream&);
  } cases[] = {
      // `#[$m]` with `$m:meta` = `repr(packed)`
      {"whole meta", [](TokenStream& t) { edit_second_attribute(t, wrap_whole); }},
      // `#[repr($m)]` with `$m:meta` = `packed`
      {"repr item", [](TokenStream& t) { edit_repr_list(t, wrap_first); }},
      // `#[$p(packed)]` with `$p:path` = `repr`
      {"repr path", [](TokenStream& t) { edit_second_attribute(t, wrap_first); }},
      // both at once, and the group nested twice
      {"nested",
       [](TokenStream& t) {
         edit_repr_list(t, wrap_first);
         edit_repr_list(t, wrap_first);
         edit_second_attribute(t, wrap_whole);
       }},
  };
  for (const Case& c : cases) {
    ContextFixture fixture("#[pin(__private())] #[repr(packed)] struct S { a: u8 }", c.edit);
    EXPECT_EQ(checked(fixture), std::string("1:27-1:27: ") + std::string(kMayNot)) << c.name;
  }
  // `packed(2)` and `packed = 2` written through a fragment keep their own messages.
  ContextFixture value("#[pin(__private())] #[repr(packed = 2)] struct S { a: u8 }",
                       [](TokenStream& t) { edit_repr_list(t, wrap_whole); });
  EXPECT_EQ(checked(value), "1:27-1:36: #[repr(packed)] attribute should not be name-value pair");
}

}  // namespace
}  // namespace holdfast::derive
