// The free accessors of item trees, through the typed views (syntax/ast/items.hpp), which
// check the shapes they read.
#include "syntax/ast/items.hpp"
#include "syntax/parse/checked.hpp"
#include "syntax/parse/items.hpp"

namespace holdfast::syntax {

using checked::node_of;
using checked::nodes_of;

// Returns a reference into the given tree, or `item` itself when it is not an ItemGroup, so
// variants and fields pass through unchanged and the result lives no longer than the argument's
// tree.
const Syntax& item_inner(const Syntax& item) {
  if (!item.is(SyntaxKind::ItemGroup)) return item;
  return ast::Item(item).inner().syntax();
}

SyntaxKind item_kind(const Syntax& item) { return item_inner(item).kind(); }

std::vector<const Syntax*> item_attributes(const Syntax& item) {
  // Reads the node's own children without `item_inner`: for an ItemGroup these are the attributes
  // in front of the group, not those of the item within it.
  return nodes_of(ast::leading_attrs(item.children()));
}

const Syntax& item_visibility(const Syntax& item) {
  if (auto any = ast::Item::cast(item)) return any->visibility().syntax();
  if (auto variant = ast::Variant::cast(item)) return variant->visibility().syntax();
  // The last view is built without a cast, so a node that is neither an item nor a variant has to
  // be a field.
  return ast::Field(item).visibility().syntax();
}

// Variants and fields have a Name too.
const Syntax* item_name(const Syntax& item) { return item_inner(item).child(SyntaxKind::Name); }

const Syntax* item_generics(const Syntax& item) {
  auto any = ast::Item::cast(item);
  // `parse_fn` and `parse_impl` add a Generics node even when no `<...>` was written, so look at
  // its children to learn whether there are parameters.
  return any ? node_of(any->generics()) : nullptr;
}

const Syntax* item_where_clause(const Syntax& item) {
  auto any = ast::Item::cast(item);
  return any ? node_of(any->where_clause()) : nullptr;
}

std::vector<const Syntax*> item_list(const Syntax& item) {
  auto any = ast::Item::cast(item);
  return any ? nodes_of(any->items()) : std::vector<const Syntax*>{};
}

std::vector<const Syntax*> item_inner_attributes(const Syntax& item) {
  auto any = ast::Item::cast(item);
  return any ? nodes_of(any->inner_attrs()) : std::vector<const Syntax*>{};
}

const Syntax* item_fields(const Syntax& item_or_variant) {
  const Syntax& owner =
      ast::Variant::can_cast(item_or_variant) ? item_or_variant : item_inner(item_or_variant);
  for (const Syntax& c : owner.children()) {
    if (ast::FieldList::can_cast(c)) return &c;
  }
  return nullptr;
}

std::vector<const Syntax*> fields_list(const Syntax& fields) {
  return nodes_of(ast::FieldList(fields).fields());
}

std::vector<const Syntax*> enum_variants(const Syntax& item) {
  auto e = ast::Enum::cast(item_inner(item));
  // An enum without variants and an item that is no enum both give an empty list; `item_kind`
  // tells them apart.
  return e ? nodes_of(e->variants()) : std::vector<const Syntax*>{};
}

const Syntax* variant_discriminant(const Syntax& variant) {
  return ast::Variant(variant).discriminant();
}

const Syntax& field_visibility(const Syntax& field) {
  if (auto variant = ast::Variant::cast(field)) return variant->visibility().syntax();
  return ast::Field(field).visibility().syntax();
}

const Syntax* field_decl_name(const Syntax& field) { return node_of(ast::Field(field).name()); }

const Syntax& field_type(const Syntax& field) { return ast::Field(field).ty().syntax(); }

const Syntax* impl_trait_path(const Syntax& item) {
  // The Impl view is built directly, so the item must be an impl, bare or inside an ItemGroup.
  return node_of(ast::Impl(item_inner(item)).trait_path());
}

const Syntax& impl_self_type(const Syntax& item) {
  return ast::Impl(item_inner(item)).self_type().syntax();
}

bool impl_is_negative(const Syntax& item) { return ast::Impl(item_inner(item)).is_negative(); }

bool item_has_qualifier(const Syntax& item, std::string_view keyword) {
  auto any = ast::Item::cast(item);
  return any && any->has_qualifier(keyword);
}

std::vector<const Syntax*> fn_params(const Syntax& item) {
  return nodes_of(ast::Fn(item_inner(item)).params());
}

const Syntax* fn_receiver(const Syntax& item) {
  return node_of(ast::Fn(item_inner(item)).receiver());
}

const Syntax* fn_return_type(const Syntax& item) {
  // Looks the child up directly instead of through the Fn view, so unlike `fn_params` it does not
  // need the item to be a function.
  return item_inner(item).child(SyntaxKind::ReturnType);
}

// `parse_fn` adds no body when it meets `;`, as for `fn f();` in a trait.
const Syntax* fn_body(const Syntax& item) { return node_of(ast::Fn(item_inner(item)).body()); }

const Syntax* param_pattern(const Syntax& param) {
  if (auto p = ast::FnParam::cast(param)) return &p->pattern();
  if (!param.is(SyntaxKind::VariadicParam)) return nullptr;
  // A named variadic: attributes pattern `:` `...`.
  for (const Syntax& c : param.children()) {
    // In `args: ...` the `:` and `...` are tokens, so the first node that is not an attribute is
    // the pattern `args`. A bare `...` has no such node and ends in the null below.
    if (c.is_node() && !c.is(SyntaxKind::Attribute)) return &c;
  }
  return nullptr;
}

const Syntax* param_type(const Syntax& param) {
  if (auto p = ast::FnParam::cast(param)) return &p->ty().syntax();
  // `parse_self_param` stores a type only after a `:`, as in `self: Box<Self>`; `&self` and `mut
  // self` have none.
  if (auto self = ast::SelfParam::cast(param)) return node_of(self->ty());
  return nullptr;
}

// Other kinds of parameter give false, so callers need not test for a receiver first.
bool self_param_is_reference(const Syntax& param) {
  auto self = ast::SelfParam::cast(param);
  return self && self->is_reference();
}

bool self_param_is_mut(const Syntax& param) {
  auto self = ast::SelfParam::cast(param);
  return self && self->is_mut();
}

}  // namespace holdfast::syntax
