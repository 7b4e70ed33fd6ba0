// Files, item lists, and the choice of item by its leading keywords.
#include "syntax/parse/items.hpp"

#include "syntax/parse/attributes.hpp"
#include "syntax/parse/items_parts.hpp"
#include "syntax/parse/macros.hpp"
#include "syntax/parse/visibility.hpp"

namespace holdfast::syntax {

namespace {

// Turns item tokens into syntax nodes. parse_item gathers outer attributes and a visibility into a
// child list, classify_item looks ahead without consuming to pick an ItemStart, and
// parse_classified passes the list to the parser of that kind, which appends its own children and
// wraps them. None is a fallback, not an error: such input goes to parse_opaque_item. parse_file
// and parse_item_list repeat parse_item until their input ends, while peek_item_start runs the
// same classification on a copy of the parser so that its caller's cursor stays put.
enum class ItemStart {
  None,
  Struct,
  Union,
  Enum,
  Fn,
  Impl,
  Trait,
  Const,
  Static,
  TypeAlias,
  Use,
  Mod,
  ExternCrate,
  ExternBlock,
  MacroRules,
  MacroDef,
  MacroItem,
};

// Keywords that may follow a contextual qualifier (`default`, `safe`, `gen`) when it is one.
bool is_qualified_keyword(const TokenTree* t) {
  if (!t || !t->is_ident()) return false;
  // The contextual words are in the list themselves, so a chain such as `default unsafe fn` passes
  // one word at a time; classify_item checks the rest in its later rounds.
  for (std::string_view k : {"fn", "const", "async", "unsafe", "safe", "extern", "impl", "trait",
                             "static", "type", "gen", "auto", "mod"}) {
    if (t->is_ident(k)) return true;
  }
  return false;
}

// `path!` of a macro invocation item: `m!`, `a::b::m!`, `::m!`.
bool peek_macro_item(const Parser& p) {
  // Each `:` is a token of its own, so a leading `::` puts the first path segment at position 2.
  std::size_t n = p.peek_punct("::") ? 2 : 0;
  for (;;) {
    const TokenTree* t = p.peek(n);
    if (!t || !t->is_ident()) return false;
    if (!p.peek_punct("::", n + 1)) break;
    // Steps over the segment and the two colons. For `a::b!`, n goes from 0 to 3, and the `!` is
    // then found at position 4.
    n += 3;
  }
  // The second test keeps a comparison such as `a != b` from passing as a macro call.
  return p.peek_punct("!", n + 1) && !p.peek_punct("!=", n + 1);
}

// What the item after attributes and visibility is, from its leading keywords: the
// qualifiers (`default const async gen unsafe safe extern "abi"`) come before the keyword
// that decides.
ItemStart classify_item(const Parser& p) {
  std::size_t n = 0;
  for (;;) {
    const TokenTree* t = p.peek(n);
    if (!t || !t->is_ident()) break;
    if (t->is_ident("fn")) return ItemStart::Fn;
    if (t->is_ident("impl")) return ItemStart::Impl;
    if (t->is_ident("trait")) return ItemStart::Trait;
    if (t->is_ident("static")) {
      // `static || ..`, `static move |..| ..`: a closure (unstable coroutines), not a static.
      bool closure = p.peek_punct("|", n + 1) || p.peek_keyword("move", n + 1) ||
                     p.peek_keyword("async", n + 1);
      return closure ? ItemStart::None : ItemStart::Static;
    }
    if (t->is_ident("type")) return ItemStart::TypeAlias;
    if (t->is_ident("mod")) return ItemStart::Mod;
    if (t->is_ident("const")) {
      const TokenTree* next = p.peek(n + 1);
      // `const async fn` qualifies a function; a 2015 const may be named `async`.
      bool qualifier = p.peek_keyword("async", n + 1) && !p.peek_punct(":", n + 2);
      if ((p.peek_ident(n + 1) && !qualifier) || (next && next->is_ident("_"))) {
        return ItemStart::Const;
      }
    } else if (t->is_ident("extern")) {
      const TokenTree* next = p.peek(n + 1);
      if (n == 0 && next && next->is_ident("crate")) return ItemStart::ExternCrate;
      if (next && next->is_literal()) {
        ++n;
        next = p.peek(n + 1);
      }
      if (next && next->is_group(Delimiter::Brace)) return ItemStart::ExternBlock;
    } else if (t->is_ident("auto")) {
      if (!p.peek_keyword("trait", n + 1)) break;
    } else if (t->is_ident("default") || t->is_ident("safe") || t->is_ident("gen")) {
      if (t->raw() || !is_qualified_keyword(p.peek(n + 1))) break;
    } else if (!t->is_ident("unsafe") && !t->is_ident("async")) {
      break;
    }
    ++n;
  }
  if (n > 0) return ItemStart::None;
  if (p.peek_keyword("struct")) return ItemStart::Struct;
  if (p.peek_keyword("enum")) return ItemStart::Enum;
  if (p.peek_keyword("use")) return ItemStart::Use;
  if (p.peek_keyword("union") && p.peek_ident(1)) return ItemStart::Union;
  if (p.peek_keyword("macro") && p.peek_ident(1)) return ItemStart::MacroDef;
  if (p.peek_keyword("macro_rules") && p.peek_punct("!", 1) && p.peek_ident(2)) {
    return ItemStart::MacroRules;
  }
  if (peek_macro_item(p)) return ItemStart::MacroItem;
  return ItemStart::None;
}

// An item form this grammar does not know (newer or unstable syntax) starts with a word
// and ends at the first `;` or braced group at its level; it is kept whole.
Result<Syntax> parse_opaque_item(Parser& p, SyntaxList children) {
  const TokenTree* first = p.peek();
  if (!first || !first->is_ident()) return p.error_expected("item");
  std::size_t n = 0;
  for (const TokenTree* t = first; t && !t->is_punct(';') && !t->is_group(Delimiter::Brace);
       t = p.peek(++n)) {
  }
  // Input ran out before a terminator. Nothing has been consumed yet, so the error is reported at
  // the item's first word.
  if (!p.peek(n)) return p.error_expected("item");
  // The bound is inclusive so that the terminator is kept too: `a b ;` gives n == 2 and three
  // bumps.
  for (std::size_t i = 0; i <= n; ++i) p.bump_into(children);
  return Syntax::node(SyntaxKind::OpaqueItem, std::move(children));
}

Result<Syntax> parse_classified(Parser& p, ItemStart start, SyntaxList children) {
  switch (start) {
    case ItemStart::Struct: return items::parse_struct(p, std::move(children));
    case ItemStart::Union: return items::parse_union(p, std::move(children));
    case ItemStart::Enum: return items::parse_enum(p, std::move(children));
    case ItemStart::Fn: return items::parse_fn(p, std::move(children));
    case ItemStart::Impl: return items::parse_impl(p, std::move(children));
    case ItemStart::Trait: return items::parse_trait(p, std::move(children));
    case ItemStart::Const: return items::parse_const(p, std::move(children));
    case ItemStart::Static: return items::parse_static(p, std::move(children));
    case ItemStart::TypeAlias: return items::parse_type_alias(p, std::move(children));
    case ItemStart::Use: return items::parse_use(p, std::move(children));
    case ItemStart::Mod: return items::parse_mod(p, std::move(children));
    case ItemStart::ExternCrate: return items::parse_extern_crate(p, std::move(children));
    case ItemStart::ExternBlock: return items::parse_extern_block(p, std::move(children));
    case ItemStart::MacroRules: return items::parse_macro_rules(p, std::move(children));
    case ItemStart::MacroDef: return items::parse_macro_def(p, std::move(children));
    case ItemStart::MacroItem: return items::parse_macro_item(p, std::move(children));
    case ItemStart::None: break;
  }
  return parse_opaque_item(p, std::move(children));
}

// `$i:item`: the group holds exactly one item.
Result<Syntax> parse_item_group(Parser& p, SyntaxList children) {
  HF_TRY(Syntax group,
         p.parse_group(Delimiter::None, [](Parser& inner, SyntaxList& out) -> Result<void> {
           // The inner item takes its own attributes and visibility here; attributes written
           // before the group stay on the ItemGroup.
           HF_TRY(Syntax item, parse_item(inner));
           out.push_back(std::move(item));
           return {};
         }));
  children.push_back(std::move(group));
  return Syntax::node(SyntaxKind::ItemGroup, std::move(children));
}

// A none-delimited group in front of an item: a `$v:vis` (possibly empty) or an `$i:item`.
bool peek_item_fragment(const Parser& p) {
  return p.peek_group(Delimiter::None) && !peek_visibility_fragment(p);
}

}  // namespace

namespace items {

Result<void> parse_name(Parser& p, SyntaxList& out) {
  SyntaxList name;
  HF_CHECK(p.expect_declared_ident(name));
  out.push_back(Syntax::node(SyntaxKind::Name, std::move(name)));
  return {};
}

Result<void> parse_name_or_underscore(Parser& p, SyntaxList& out) {
  SyntaxList name;
  HF_CHECK(p.expect_ident(name));
  out.push_back(Syntax::node(SyntaxKind::Name, std::move(name)));
  return {};
}

Result<Syntax> parse_item_list(Parser& p) {
  HF_TRY(Syntax group,
         p.parse_group(Delimiter::Brace, [](Parser& inner, SyntaxList& out) -> Result<void> {
           // Inner attributes are read once, before the loop, because they must precede the first
           // item of the body.
           HF_TRY(SyntaxList attrs, parse_inner_attributes(inner));
           for (Syntax& a : attrs) out.push_back(std::move(a));
           while (!inner.at_end()) {
             HF_TRY(Syntax item, parse_item(inner));
             out.push_back(std::move(item));
           }
           return {};
         }));
  return Syntax::node(SyntaxKind::ItemList, std::move(group));
}

}  // namespace items

// The first item that fails ends the parse with its error; no partial File is returned.
Result<Syntax> parse_file(Parser& p) {
  HF_TRY(SyntaxList children, parse_inner_attributes(p));
  while (!p.at_end()) {
    HF_TRY(Syntax item, parse_item(p));
    children.push_back(std::move(item));
  }
  return Syntax::node(SyntaxKind::File, std::move(children));
}

Result<Syntax> parse_item(Parser& p) {
  HF_TRY(SyntaxList children, parse_outer_attributes(p));
  // Must precede parse_visibility: a group holding a whole item has its visibility inside, while a
  // `$v:vis` group is left for parse_visibility.
  if (peek_item_fragment(p)) return parse_item_group(p, std::move(children));
  HF_TRY(Syntax vis, parse_visibility(p));
  children.push_back(std::move(vis));
  // The visibility must already be consumed here. With `pub` still in front, the classifying loop
  // would stop at once and the item would come out opaque.
  return parse_classified(p, classify_item(p), std::move(children));
}

bool peek_item_start(const Parser& p) {
  Parser ahead = p;
  for (std::size_t n = outer_attributes_ahead(p); n > 0; --n) ahead.skip();
  // Into `$i:item` fragments, however deep a macro wrapped them: one step per group, each
  // group entered once, so the look-ahead stays linear in the tokens it passes.
  while (ahead.peek_group(Delimiter::None)) {
    if (peek_visibility_fragment(ahead)) return true;
    Parser inner = ahead.enter(*ahead.peek());
    for (std::size_t n = outer_attributes_ahead(inner); n > 0; --n) inner.skip();
    ahead = inner;
  }
  if (ahead.peek_keyword("pub")) return true;
  ItemStart start = classify_item(ahead);
  return start != ItemStart::None && start != ItemStart::MacroItem;
}

}  // namespace holdfast::syntax
