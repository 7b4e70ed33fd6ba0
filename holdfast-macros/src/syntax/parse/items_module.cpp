// Modules, `use`, `extern crate`, extern blocks, and macro definitions and invocations.
#include "syntax/parse/items_parts.hpp"
#include "syntax/parse/macros.hpp"
#include "syntax/parse/paths.hpp"
#include "syntax/parse/types.hpp"

namespace holdfast::syntax::items {

namespace {

// Declared ahead because trees and braced lists call each other, as `a::{b, c::{d}}` needs.
Result<Syntax> parse_use_tree(Parser& p);

// Commas are kept in `out` between the trees. For `{a, b,}` the end is tested again after the last
// comma, so a trailing one is accepted; `{}` gives an empty list, and two trees without a comma
// between them are an error.
Result<void> parse_use_tree_list(Parser& p, SyntaxList& out) {
  while (!p.at_end()) {
    HF_TRY(Syntax tree, parse_use_tree(p));
    out.push_back(std::move(tree));
    if (!p.at_end()) HF_CHECK(p.expect_punct(",", out));
  }
  return {};
}

// `*` or `{ trees }` after a path's `::` (or at the start).
Result<void> parse_use_tree_tail(Parser& p, SyntaxList& children) {
  if (p.eat_punct("*", children)) return {};
  if (!p.peek_group(Delimiter::Brace)) return p.error_expected("identifier, `*` or `{`");
  HF_TRY(Syntax group, p.parse_group(Delimiter::Brace, parse_use_tree_list));
  children.push_back(std::move(group));
  return {};
}

// `as name` or `as _`.
Result<void> parse_rename(Parser& p, SyntaxList& children) {
  // Takes `as` without checking it, so callers must have peeked it.
  p.bump_into(children);
  if (p.peek_keyword("_")) {
    // `_` does not go through `parse_name`, but is wrapped in a Name as well, so both forms of
    // rename have the same shape.
    children.push_back(Syntax::node(SyntaxKind::Name, p.bump()));
    return {};
  }
  return parse_name(p, children);
}

Result<Syntax> parse_use_tree(Parser& p) {
  SyntaxList children;
  if (p.peek_punct("*") || p.peek_group(Delimiter::Brace)) {
    HF_CHECK(parse_use_tree_tail(p, children));
  } else if (p.peek_punct("::") && (p.peek_punct("*", 2) || p.peek_group(Delimiter::Brace, 2))) {
    // `::` counts as two token trees, which is why the test above looks for `*` or `{` at offset
    // 2. A path such as `::a::b` fails that test and goes to `parse_path` with its leading `::`.
    p.eat_punct("::", children);
    HF_CHECK(parse_use_tree_tail(p, children));
  } else {
    HF_TRY(Syntax path, parse_path(p, PathStyle::Mod));
    children.push_back(std::move(path));
    // For `a::b::{c, d}` the path is `a::b`, and the `::` before the braces becomes a child of the
    // UseTree. A rename is tried only without a tail, so in `use a::* as b;` the `as` is left over
    // and `parse_use` fails at its `;`.
    if (p.eat_punct("::", children)) {
      HF_CHECK(parse_use_tree_tail(p, children));
    } else if (p.peek_keyword("as")) {
      HF_CHECK(parse_rename(p, children));
    }
  }
  return Syntax::node(SyntaxKind::UseTree, std::move(children));
}

}  // namespace

Result<Syntax> parse_use(Parser& p, SyntaxList children) {
  HF_CHECK(p.expect_keyword("use", children));
  HF_TRY(Syntax tree, parse_use_tree(p));
  children.push_back(std::move(tree));
  // The `;` is taken here and not in `parse_use_tree`, which also parses the trees nested in
  // braces, where a comma or the end of the group follows.
  HF_CHECK(p.expect_punct(";", children));
  return Syntax::node(SyntaxKind::Use, std::move(children));
}

// [`unsafe`] `mod` Name (`;` | ItemList).
Result<Syntax> parse_mod(Parser& p, SyntaxList children) {
  p.eat_keyword("unsafe", children);
  HF_CHECK(p.expect_keyword("mod", children));
  HF_CHECK(parse_name(p, children));
  if (!p.eat_punct(";", children)) {
    // Tested before `parse_item_list` so that the error names both ways a module may go on. With
    // `mod a;` no ItemList is added.
    if (!p.peek_group(Delimiter::Brace)) return p.error_expected("`;` or `{`");
    HF_TRY(Syntax list, parse_item_list(p));
    children.push_back(std::move(list));
  }
  return Syntax::node(SyntaxKind::Mod, std::move(children));
}

// `extern crate name [as name | as _];`; `self` may be the crate's name.
Result<Syntax> parse_extern_crate(Parser& p, SyntaxList children) {
  // No qualifier is eaten first: `classify_item` chooses this form only when `extern` is the first
  // token after the visibility and `crate` follows it.
  HF_CHECK(p.expect_keyword("extern", children));
  HF_CHECK(p.expect_keyword("crate", children));
  if (p.peek_keyword("self")) {
    // `self` is wrapped in a Name directly, without `parse_name`, so the crate's name is a Name
    // node in either case.
    children.push_back(Syntax::node(SyntaxKind::Name, p.bump()));
  } else {
    HF_CHECK(parse_name(p, children));
  }
  if (p.peek_keyword("as")) HF_CHECK(parse_rename(p, children));
  HF_CHECK(p.expect_punct(";", children));
  return Syntax::node(SyntaxKind::ExternCrate, std::move(children));
}

// [`unsafe`] `extern` ["abi"] `{ items }`.
Result<Syntax> parse_extern_block(Parser& p, SyntaxList children) {
  p.eat_keyword("unsafe", children);
  // `parse_abi` takes the `extern` keyword along with the optional string, so `extern` is not
  // expected here.
  HF_TRY(Syntax abi, parse_abi(p));
  children.push_back(std::move(abi));
  HF_TRY(Syntax list, parse_item_list(p));
  children.push_back(std::move(list));
  return Syntax::node(SyntaxKind::ExternBlock, std::move(children));
}

// `macro_rules! name { ... }`, or with `(...)` / `[...]` and `;`.
Result<Syntax> parse_macro_rules(Parser& p, SyntaxList children) {
  // `classify_item` has already matched `macro_rules`, `!` and a name, so the first word is taken
  // unchecked.
  p.bump_into(children);
  HF_CHECK(p.expect_punct("!", children));
  HF_CHECK(parse_name(p, children));
  const TokenTree* body = p.peek();
  if (!body || !body->is_group() || body->delimiter() == Delimiter::None) {
    return p.error_expected("one of `(`, `[`, or `{`");
  }
  // Read before the bump moves the cursor past the body. A braced body ends the item, while
  // `(...)` and `[...]` need the `;`.
  bool braced = body->delimiter() == Delimiter::Brace;
  p.bump_into(children);
  if (!braced) HF_CHECK(p.expect_punct(";", children));
  return Syntax::node(SyntaxKind::MacroRules, std::move(children));
}

// `macro name(args) { body }` or `macro name { rules }`: the groups stay unparsed.
Result<Syntax> parse_macro_def(Parser& p, SyntaxList children) {
  HF_CHECK(p.expect_keyword("macro", children));
  HF_CHECK(parse_name(p, children));
  // The argument list is optional: the form with rules goes straight to its braces.
  if (p.peek_group(Delimiter::Parenthesis)) p.bump_into(children);
  if (!p.peek_group(Delimiter::Brace)) return p.error_expected("`{`");
  p.bump_into(children);
  return Syntax::node(SyntaxKind::MacroDef, std::move(children));
}

// `path!(...);`, `path![...];` or `path!{...}`.
Result<Syntax> parse_macro_item(Parser& p, SyntaxList children) {
  HF_TRY(Syntax path, parse_path(p, PathStyle::Mod));
  HF_TRY(Syntax call, parse_macro_call_after_path(p, std::move(path)));
  // The call ends with its group.
  bool braced = call.children().back().is_group(Delimiter::Brace);
  // `call` is moved from here, so `braced` has to be worked out first.
  children.push_back(std::move(call));
  if (!braced) HF_CHECK(p.expect_punct(";", children));
  return Syntax::node(SyntaxKind::MacroItem, std::move(children));
}

}  // namespace holdfast::syntax::items
