/*
 * Reads and edits items through views that search the direct children of a syntax node. Most Item
 * queries first go through `inner()`, which unwraps macro fragments, while `attrs` stays on the
 * outer node. Bodies, fields and variants are handed out as pointer ranges over the children of
 * their delimiter group. The edits find their place with the read methods and then change the same
 * tree, so pointers and ranges taken earlier should not be used after children are added or
 * removed.
 */
#include "syntax/ast/items.hpp"

#include <utility>

#include "syntax/kind_families.hpp"

namespace holdfast::syntax::ast {

namespace {

// The child after the first `punct` among the children, or null.
const Syntax* after_punct(const Syntax& node, char punct) {
  const SyntaxList& c = node.children();
  // The bound leaves out the last child, so a `punct` with nothing after it gives null instead of
  // reading past the end.
  for (std::size_t i = 0; i + 1 < c.size(); ++i) {
    if (c[i].is_punct(punct)) return &c[i + 1];
  }
  return nullptr;
}

// The group of the body of an impl, trait, module or extern block, or null.
const Syntax* item_list_group(const Syntax& item) {
  const Syntax* list = item.child(SyntaxKind::ItemList);
  if (!list) return nullptr;
  for (const Syntax& c : list->children()) {
    if (c.is_group(Delimiter::Brace)) return &c;
  }
  // No ItemList means the item has no body and gives null above, but a list without braces is a
  // malformed tree and ends here.
  misuse("ItemList", "braces");
}

const Syntax* qualifier_before_keyword(const Syntax& item, std::string_view keyword) {
  for (const Syntax& c : item.children()) {
    // Qualifiers stand before the name or the generics, so the search ends there and the same word
    // further on does not count as one.
    if (c.is(SyntaxKind::Name) || c.is(SyntaxKind::Generics)) break;
    if (c.is_ident(keyword)) return &c;
  }
  return nullptr;
}

// The one test for what counts as a parameter, shared by the Param view and `replace_param`, so
// both agree on which children are parameters.
bool is_param(const Syntax& s) {
  return s.is(SyntaxKind::SelfParam) || s.is(SyntaxKind::FnParam) ||
         s.is(SyntaxKind::AnonymousParam) || s.is(SyntaxKind::VariadicParam);
}

}  // namespace

// --- Item ------------------------------------------------------------------------------

bool Item::can_cast(const Syntax& s) { return is_item(s); }

AttrList Item::attrs() const { return leading_attrs(syntax().children()); }

Optional<Item> Item::grouped() const {
  if (!syntax().is(SyntaxKind::ItemGroup)) return std::nullopt;
  const Syntax* found = nullptr;
  for (const Syntax& c : syntax().children()) {
    // The fragment's content sits in a group without delimiters; attributes written before the
    // fragment are siblings of that group and are passed over.
    if (!c.is_group(Delimiter::None)) continue;
    for (const Syntax& inside : c.children()) {
      if (is_item(inside)) found = &inside;
    }
  }
  if (!found) misuse("ItemGroup", "an item");
  return Item(*found);
}

// Loops because a fragment passed on through several macros can nest: an ItemGroup holding an
// ItemGroup holding a Struct takes two steps and gives the Struct.
Item Item::inner() const {
  Item item = *this;
  while (auto inside = item.grouped()) item = *inside;
  return item;
}

Visibility Item::visibility() const {
  return Visibility(inner().required(SyntaxKind::Visibility, "item", "a Visibility"));
}

Optional<Name> Item::name() const { return inner().optional_view<Name>(); }

Optional<Generics> Item::generics() const {
  Item item = inner();
  // For kinds that declare generics the node has to exist even when no `<>` was written, as it is
  // then an empty Generics; none is only for the other kinds.
  if (!declares_generics(item.kind())) return std::nullopt;
  return item.required_view<Generics>(kind_name(item.kind()), "Generics");
}

Optional<WhereClause> Item::where_clause() const {
  Item item = inner();
  if (!declares_generics(item.kind())) return std::nullopt;
  return item.required_view<WhereClause>(kind_name(item.kind()), "a WhereClause");
}

Children<Item> Item::items() const {
  const Syntax* group = item_list_group(inner().syntax());
  if (!group) return {};
  const SyntaxList& c = group->children();
  return Children<Item>(c.data(), c.data() + c.size());
}

AttrList Item::inner_attrs() const {
  const Syntax* group = item_list_group(inner().syntax());
  // Inner attributes are the attributes that open the braces, so the scan starts at the body's
  // first child.
  return group ? leading_attrs(group->children()) : AttrList();
}

const Syntax* Item::qualifier(std::string_view keyword) const {
  return qualifier_before_keyword(inner().syntax(), keyword);
}

// --- fields and variants -----------------------------------------------------------------

bool FieldList::can_cast(const Syntax& s) {
  return s.is(SyntaxKind::FieldsNamed) || s.is(SyntaxKind::FieldsUnnamed);
}

const Syntax& FieldList::delimiters() const {
  return group_child(is_named() ? Delimiter::Brace : Delimiter::Parenthesis, "field list",
                     "delimiters");
}

Children<Field> FieldList::fields() const {
  const SyntaxList& c = delimiters().children();
  return Children<Field>(c.data(), c.data() + c.size());
}

Children<FieldMut, Syntax> FieldListMut::fields_mut() const {
  SyntaxList& c = mut(delimiters()).children_mut();
  return Children<FieldMut, Syntax>(c.data(), c.data() + c.size());
}

const Syntax* Variant::discriminant() const { return after_punct(syntax(), '='); }

// --- declarations ----------------------------------------------------------------------

// --- structs and enums -------------------------------------------------------------------

const Syntax& Enum::braces() const {
  const Syntax& variants = required(SyntaxKind::Variants, "Enum", "Variants");
  for (const Syntax& c : variants.children()) {
    if (c.is_group(Delimiter::Brace)) return c;
  }
  misuse("Variants", "braces");
}

Children<Variant> Enum::variants() const {
  const SyntaxList& c = braces().children();
  return Children<Variant>(c.data(), c.data() + c.size());
}

// --- functions -------------------------------------------------------------------------

bool SelfParam::is_reference() const {
  // Only direct children are checked, so an `&` nested inside the node of a written type does not
  // make the receiver a reference.
  for (const Syntax& c : syntax().children()) {
    if (c.is_punct('&')) return true;
  }
  return false;
}

const Syntax* SelfParam::binding_mut() const {
  // In `&mut self` the `mut` belongs to the reference, so this test has to come before the search
  // for the keyword.
  if (is_reference()) return nullptr;
  for (const Syntax& c : syntax().children()) {
    if (c.is_ident("self")) break;
    if (c.is_ident("mut")) return &c;
  }
  return nullptr;
}

void SelfParamMut::remove_binding_mut() const {
  const Syntax* binding = binding_mut();
  if (!binding) return;
  SyntaxList& c = syntax_mut().children_mut();
  // `binding` points at an element of this same list, so the subtraction gives its index; for `mut
  // self` that is 0, and `self` is left.
  c.erase(c.begin() + (binding - c.data()));
}

const Syntax& FnParam::pattern() const {
  for (const Syntax& c : syntax().children()) {
    // Tokens and attributes are skipped. The type is a node as well, so this depends on the
    // pattern coming before it.
    if (c.is_node() && !c.is(SyntaxKind::Attribute)) return c;
  }
  misuse("FnParam", "a pattern");
}

bool Param::can_cast(const Syntax& s) { return is_param(s); }

const Syntax& Fn::param_parens() const {
  return group_child(Delimiter::Parenthesis, "Fn", "parameters");
}

Optional<SelfParam> Fn::receiver() const {
  // Only the first parameter can be the receiver, which is why `replace_receiver` can use index 0.
  auto first = params().first();
  return first ? first->as_self() : std::nullopt;
}

Optional<Type> Fn::return_type() const {
  const Syntax* ret = syntax().child(SyntaxKind::ReturnType);
  if (!ret) return std::nullopt;
  for (const Syntax& c : ret->children()) {
    if (Type::can_cast(c)) return Type(c);
  }
  misuse("ReturnType", "a type");
}

bool Fn::has_qualifier(std::string_view keyword) const {
  return qualifier_before_keyword(syntax(), keyword) != nullptr;
}

void FnMut::replace_param(std::size_t index, Syntax param) const {
  if (!is_param(param)) wrong_kind("a parameter", param.kind());
  std::size_t seen = 0;
  for (Syntax& c : mut(param_parens()).children_mut()) {
    if (!is_param(c)) continue;
    // `seen` counts parameters and not children, so commas do not shift the index, and the
    // receiver is number 0: in `(&self, x: u8)`, index 1 is `x`. Assigning in place keeps the
    // commas as they are.
    if (seen++ == index) {
      c = std::move(param);
      return;
    }
  }
  misuse("Fn", "a parameter at the index given");
}

void FnMut::replace_receiver(Syntax param) const {
  if (!receiver()) misuse("Fn", "a receiver");
  replace_param(0, std::move(param));
}

void FnMut::make_unsafe(Span span) const {
  // Makes a second call harmless, as the keyword is never written twice.
  if (is_unsafe()) return;
  SyntaxList& c = syntax_mut().children_mut();
  // `unsafe` follows `default`, `const` and `async`, and comes before the ABI and `fn`.
  for (auto it = c.begin(); it != c.end(); ++it) {
    // Stops at whichever comes first: `pub extern "C" fn f` becomes `pub unsafe extern "C" fn f`,
    // and `const fn f` becomes `const unsafe fn f`. The insertion may invalidate `it`, so the loop
    // is left at once.
    if (it->is(SyntaxKind::Abi) || it->is_ident("fn")) {
      c.insert(it, Syntax::token(TokenTree::ident("unsafe", span)));
      return;
    }
  }
  misuse("Fn", "`fn`");
}

// --- impls -----------------------------------------------------------------------------

bool Impl::is_negative() const {
  for (const Syntax& c : syntax().children()) {
    if (c.is_punct('!')) return true;
  }
  return false;
}

void ImplMut::set_trait_path(Syntax path) const {
  // An inherent impl has no trait path to replace, so this check must precede the dereference
  // below.
  if (!trait_path()) misuse("Impl", "a trait path");
  PathMut(mut(trait_path()->syntax())).replace(std::move(path));
}

Children<ItemMut, Syntax> ItemMut::items_mut() const {
  const Syntax* group = item_list_group(inner().syntax());
  if (!group) return {};
  SyntaxList& c = mut(*group).children_mut();
  return Children<ItemMut, Syntax>(c.data(), c.data() + c.size());
}

// --- edits -----------------------------------------------------------------------------

namespace detail {

void replace_leading_attrs(Syntax& node, SyntaxList attrs) {
  // The whole list is checked before the node is touched, so a wrong kind is reported while the
  // old attributes are still in place.
  for (const Syntax& a : attrs) {
    if (!a.is(SyntaxKind::Attribute)) wrong_kind("an attribute", a.kind());
  }
  SyntaxList& c = node.children_mut();
  // The number of leading attributes is also the index of the first other child. With two old
  // attributes, children 0 and 1 are erased and the new ones go in at the front; an empty `attrs`
  // just removes the old ones.
  std::size_t old = leading_attrs(c).size();
  c.erase(c.begin(), c.begin() + static_cast<std::ptrdiff_t>(old));
  c.splice(c.begin(), std::move(attrs));
}

void push_attr(Syntax& node, Syntax attr) {
  if (!attr.is(SyntaxKind::Attribute)) wrong_kind("an attribute", attr.kind());
  SyntaxList& c = node.children_mut();
  // Puts the new attribute behind the existing ones but ahead of the rest of the node, so that
  // `leading_attrs` finds it as the last of them.
  std::size_t at = leading_attrs(c).size();
  c.insert(c.begin() + static_cast<std::ptrdiff_t>(at), std::move(attr));
}

}  // namespace detail

}  // namespace holdfast::syntax::ast
