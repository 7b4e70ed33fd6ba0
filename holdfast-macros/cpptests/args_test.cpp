/*
 * Runs `parse_args` on the attributes of small parsed items and compares the outcome with a table
 * of expected strings. Each row's text is lexed by `CoveredText`, parsed as an item and handed
 * over as an attribute list; the resulting record or error is then rendered as text. Spans are
 * turned back into the source text they cover, so a row checks where a message points as well as
 * what it says. Success and failure share one string form, which lets a single loop serve the
 * whole table.
 */
#include "holdfast/args.hpp"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "covered_text.hpp"
#include "syntax/ast/items.hpp"
#include "syntax/parse/items.hpp"

namespace holdfast {
namespace {

using testing::CoveredText;

// The item the front end writes for `#[holdfast(<args>)]`.
std::string with_args(std::string_view args) {
  // For `PinnedDrop,` this gives `#[pin(__private(PinnedDrop,))] struct S { f: u8 }`. The
  // wrapper's own words count when a covered text is numbered: an argument named `pin` is reported
  // as `pin #2`, because the attribute's name is the first.
  return "#[pin(__private(" + std::string(args) + "))] struct S { f: u8 }";
}

// Writes the record in a fixed order: `PinnedDrop`, the unpin mode, the projection names,
// `project_replace`, then `crate`. The order in the source does not matter, so `crate =
// super::self_::holdfast, project = P` is expected with `project` first. Unset arguments add
// nothing, which makes an empty list plain `ok`.
std::string describe(const CoveredText& source, const Args& args) {
  std::string out = "ok";
  // The text in parentheses is what the stored span covers, so a record holding the right argument
  // with a wrong span still fails its row.
  if (args.pinned_drop_span) out += " PinnedDrop(" + source.covered(*args.pinned_drop_span) + ")";
  // There is no default label, so a compiler that warns about unhandled enumerators can point here
  // when a new kind is added.
  switch (args.unpin_mode.kind) {
    // Adds no text: a row that expects plain `ok` therefore also says that neither `UnsafeUnpin`
    // nor `!Unpin` was recorded.
    case UnpinMode::Kind::Conditional: break;
    case UnpinMode::Kind::UnsafeUnpin:
      out += " UnsafeUnpin(" + source.covered(args.unpin_mode.span) + ")";
      break;
    case UnpinMode::Kind::NotUnpin:
      out += " NotUnpin(" + source.covered(args.unpin_mode.span) + ")";
      break;
  }
  // Gives `project=r#Mut(r#Mut)` for `project = r#Mut`: first the identifier's own text, then the
  // text its span covers. The raw prefix has to survive in both.
  auto name = [&](std::string_view label, const syntax::TokenTree& ident) {
    out += " " + std::string(label) + "=" + std::string(ident.to_string()) + "(" +
           source.covered(ident.span()) + ")";
  };
  if (args.project_name) name("project", *args.project_name);
  if (args.project_ref_name) name("project_ref", *args.project_ref_name);
  const ProjReplace& replace = args.project_replace;
  // Two rules of `ProjReplace`, checked for each successful row, including those without the
  // argument: there is a span exactly when the kind is not `Off`, and an identifier exactly when
  // the kind is `GivenName`. So a bare `project_replace` has a span but no identifier.
  EXPECT_EQ(replace.span().has_value(), replace.kind() != ProjReplace::Kind::Off);
  EXPECT_EQ(replace.ident() != nullptr, replace.kind() == ProjReplace::Kind::GivenName);
  if (replace.span()) {
    out += " project_replace";
    if (replace.ident()) out += "=" + std::string(replace.ident()->to_string());
    // The span belongs to the argument and not to the name. With `project_replace = Own` the row
    // expects `project_replace=Own(project_replace)`, the span being that of the argument's first
    // token.
    out += "(" + source.covered(*replace.span()) + ")";
  }
  // Printed token by token with spaces between, so `::hf` reads `:: hf`. No covered text follows,
  // unlike the other arguments.
  if (args.crate_path) out += " crate=" + std::string(syntax::to_string(*args.crate_path));
  return out;
}

// parse_args on the attributes of the parsed item: the record, or the error's message and
// the text it covers.
std::string parse_args_of(std::string_view item_text) {
  // Kept for the whole function, since both the parser's input and the lookup from span to text
  // come from it.
  CoveredText source(item_text);
  syntax::Parser p(source.tokens());
  auto item = syntax::parse_item(p);
  // The prefix tells a row whose item is malformed from one where `parse_args` reported the error.
  if (!item.ok()) return "item does not parse: " + source.describe(item.error());
  // `parse_args` gets a copy of the attribute list alone; the struct behind it plays no part in
  // the result.
  auto args = parse_args(syntax::ast::Item(item.value()).attrs().copy());
  // An error becomes its message, ` | ` and the covered text, or `call site` in place of the text
  // where it points at no token of the item.
  if (!args.ok()) return source.describe(args.error());
  return describe(source, args.value());
}

// A suffix such as `#2` picks one of several equal texts. The checks over the whole list follow
// their own order, not the order of writing. In `PinnedDrop, project_replace = Own, project_ref =
// Own` the clash is reported on `Own #1`, the name of `project_replace`, though it was written
// first. When several rules are broken, the first check decides: `UnsafeUnpin, !Unpin, PinnedDrop,
// project_replace` reports only the `PinnedDrop` conflict.
TEST(ParseArgsTest, EveryArgumentAndEveryFailure) {
  struct Case {
    // Owns its text because `with_args` returns a new string; `expected` can be a view, as it
    // refers to literals.
    std::string item;
    std::string_view expected;
  } cases[] = {
      // Finding the private attribute.
      {"#[holdfast] #[pin(__private())] struct S;",
       "duplicate #[holdfast] attribute | #[holdfast]"},
      {"#[doc = \"x\"] struct S;", "#[holdfast] attribute has been removed | call site"},
      {"#[holdfast::pin(__private())] struct S;",
       "#[holdfast] attribute has been removed | call site"},
      {"#[pin] struct S;", "expected attribute arguments in parentheses: `pin(...)` | pin"},
      {"#[pin = \"x\"] struct S;", "expected `(` | ="},
      {"#[pin(__private(a) b)] struct S;", "unexpected token | b"},
      {"#[pin(x y)] struct S;", "unexpected token | y"},
      {"#[pin(1)] struct S;", "unexpected token | 1"},
      {"#[pin(__private[a])] struct S;", "unexpected token | [a]"},
      // A second `#[pin]`: its own form is checked first; the duplicate covers the second
      // when the first has a payload, the first otherwise; a third is not looked at.
      {"#[pin(__private())] #[pin] struct S;",
       "expected attribute arguments in parentheses: `pin(...)` | pin #2"},
      {"#[pin(__private())] #[pin(x y)] struct S;", "unexpected token | y"},
      {"#[pin(__private())] #[pin(x)] #[pin = 1] struct S;",
       "duplicate #[pin] attribute | #[pin(x)]"},
      {"#[pin(x)] #[pin(__private())] struct S;", "duplicate #[pin] attribute | #[pin(x)]"},
      // No payload and no second `#[pin]`: only a hand-attached derive gets here.
      {"#[pin(x)] struct S;",
       "expected `#[pin(__private(...))]`, the attribute #[holdfast] adds to the item | "
       "#[pin(x)]"},
      {"#[pin()] struct S;",
       "expected `#[pin(__private(...))]`, the attribute #[holdfast] adds to the item | #[pin()]"},

      // The argument list.
      {with_args(""), "ok"},
      {"#[doc = \"x\"] #[pin[__private()]] struct S;", "ok"},
      {with_args("PinnedDrop,"), "ok PinnedDrop(PinnedDrop)"},
      {with_args("UnsafeUnpin, project = Mut, project_ref = Ref"),
       "ok UnsafeUnpin(UnsafeUnpin) project=Mut(Mut) project_ref=Ref(Ref)"},
      // A token sequence's span is its first token's where spans cannot be joined.
      {with_args("!Unpin, project_replace = Own"),
       "ok NotUnpin(!) project_replace=Own(project_replace)"},
      {with_args("project_replace"), "ok project_replace(project_replace)"},
      {with_args("project = r#Mut"), "ok project=r#Mut(r#Mut)"},
      {with_args(",PinnedDrop"), "expected identifier | ,"},
      {with_args("PinnedDrop,,UnsafeUnpin"), "expected identifier | , #2"},
      {with_args("PinnedDrop PinnedDrop"), "expected `,` | PinnedDrop #2"},
      {with_args("PinnedDrop = 1"), "expected `,` | ="},
      {with_args("!"), "expected `!Unpin`, found `!` | !"},
      {with_args("!Send"), "expected `Unpin` | Send"},
      {with_args("!, PinnedDrop"), "expected `Unpin` | ,"},
      {with_args("!Unpin, !Unpin"), "duplicate `!Unpin` argument | !Unpin #2"},
      {with_args("PinnedDrop, PinnedDrop"), "duplicate `PinnedDrop` argument | PinnedDrop #2"},
      {with_args("UnsafeUnpin, UnsafeUnpin"), "duplicate `UnsafeUnpin` argument | UnsafeUnpin #2"},
      {with_args("project_replace, project_replace"),
       "duplicate `project_replace` argument | project_replace #2"},
      {with_args("project_replace = Own, project_replace"),
       "duplicate `project_replace` argument | project_replace #2"},
      {with_args("project_replace, project_replace = Own"),
       "duplicate `project_replace` argument | project_replace = Own"},
      {with_args("Replace"),
       "`Replace` argument was removed, use `project_replace` argument instead | Replace"},
      {with_args("Pinned"), "unexpected argument: Pinned | Pinned"},
      {with_args("r#PinnedDrop"), "unexpected argument: r#PinnedDrop | r#PinnedDrop"},
      {with_args("pin = Mut"), "unexpected argument: pin | pin #2"},
      {with_args("fn"), "expected identifier, found keyword `fn` | fn"},

      // Valued arguments.
      {with_args("project"), "expected `project = <identifier>`, found `project` | project"},
      {with_args("project ="), "expected `project = <identifier>`, found `project =` | project ="},
      {with_args("project_ref ="),
       "expected `project_ref = <identifier>`, found `project_ref =` | project_ref ="},
      {with_args("project_replace ="),
       "expected `project_replace = <identifier>`, found `project_replace =` | project_replace ="},
      {with_args("project, PinnedDrop"), "expected `=` | ,"},
      {with_args("project = 1"), "expected identifier | 1"},
      {with_args("project = self"), "expected identifier, found keyword `self` | self"},
      {with_args("project = Mut, project = Other"),
       "duplicate `project` argument | project = Other"},
      {with_args("project_ref = Mut, project_ref = Other"),
       "duplicate `project_ref` argument | project_ref = Other"},
      {with_args("project = Mut, project"),
       "expected `project = <identifier>`, found `project` | project #2"},

      // Where the runtime crate is: a simple path, as `use` takes it.
      {with_args("crate = hf"), "ok crate=hf"},
      {with_args("PinnedDrop, crate = ::hf,"), "ok PinnedDrop(PinnedDrop) crate=:: hf"},
      {with_args("crate = crate::facade::r#holdfast"), "ok crate=crate :: facade :: r#holdfast"},
      {with_args("crate = super::self_::holdfast, project = P"),
       "ok project=P(P) crate=super :: self_ :: holdfast"},
      // Edition 2015 names modules `async`, `await`, `dyn` and `try`; `fn` is no name.
      {with_args("crate = facade::async::dyn"), "ok crate=facade :: async :: dyn"},
      {with_args("crate = facade::fn"), "expected a path | fn"},
      {with_args("crate"), "expected `crate = <path>`, found `crate` | crate"},
      {with_args("crate ="), "expected `crate = <path>`, found `crate =` | crate ="},
      {with_args("crate hf"), "expected `=` | hf"},
      {with_args("crate = \"hf\""), "expected a path | \"hf\""},
      {with_args("crate = hf::"), "unexpected end of input, expected a path | call site"},
      {with_args("crate = hf::<u8>"), "expected a path | <"},
      {with_args("crate = hf hf"), "expected `,` | hf #2"},
      {with_args("crate = hf, crate = ::hf"), "duplicate `crate` argument | crate = ::hf"},

      // Checks over the whole list, in their order.
      {with_args("project = Same, project_ref = Same"),
       "name `Same` is already specified by `project` argument | Same #2"},
      {with_args("project = Same, project_ref = r#Same"),
       "name `Same` is already specified by `project` argument | r#Same"},
      {with_args("project_ref = Same, project_replace = Same"),
       "name `Same` is already specified by `project_ref` argument | Same #2"},
      {with_args("project = Same, project_ref = Other, project_replace = Same"),
       "name `Same` is already specified by `project` argument | Same #2"},
      {with_args("project = Same, project_ref = Same, project_replace = Same"),
       "name `Same` is already specified by `project` argument | Same #2"},
      {with_args("project_replace, PinnedDrop"),
       "arguments `PinnedDrop` and `project_replace` are mutually exclusive | PinnedDrop"},
      {with_args("PinnedDrop, project_replace = Own, project_ref = Own"),
       "name `Own` is already specified by `project_ref` argument | Own #1"},
      {with_args("!Unpin, UnsafeUnpin"),
       "arguments `UnsafeUnpin` and `!Unpin` are mutually exclusive | UnsafeUnpin"},
      {with_args("UnsafeUnpin, !Unpin, PinnedDrop, project_replace"),
       "arguments `PinnedDrop` and `project_replace` are mutually exclusive | PinnedDrop"},
  };
  // `EXPECT_EQ` lets the remaining rows run after a mismatch, and the item is printed to identify
  // the row.
  for (const Case& c : cases) EXPECT_EQ(parse_args_of(c.item), c.expected) << c.item;
}

}  // namespace
}  // namespace holdfast
