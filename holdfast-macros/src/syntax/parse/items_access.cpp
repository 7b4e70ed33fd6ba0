// Typed accessors over item trees.
#include "syntax/parse/items.hpp"

namespace holdfast::syntax {

namespace {

std::vector<const Syntax*> nodes_of_kind(const SyntaxList& list, SyntaxKind kind) {
  std::vector<const Syntax*> out;
  for (const Syntax& c : list) {
    if (c.is(kind)) out.push_back(&c);
  }
  return out;
}

// The element after the first `token` punct among the children, or null.
const Syntax* after_punct(const Syntax& node, char token) {
  const auto& c = node.children();
  for (std::size_t i = 0; i + 1 < c.size(); ++i) {
    if (c[i].is_punct(token)) return &c[i + 1];
  }
  return nullptr;
}

bool kind_has_generics(SyntaxKind kind) {
  switch (kind) {
    case SyntaxKind::Struct:
    case SyntaxKind::Enum:
    case SyntaxKind::Union:
    case SyntaxKind::Fn:
    case SyntaxKind::Impl:
    case SyntaxKind::Trait:
    case SyntaxKind::TraitAlias:
    case SyntaxKind::TypeAlias: return true;
    default: return false;
  }
}

// The contents of an item's body group: its ItemList's brace group.
const SyntaxList* item_list_contents(const Syntax& item) {
  const Syntax* list = item_inner(item).child(SyntaxKind::ItemList);
  return list ? &list->children().front().children() : nullptr;
}

}  // namespace

bool is_item(const Syntax& node) {
  switch (node.kind()) {
#define HF_NODE(name)
#define HF_ITEM_NODE(name) case SyntaxKind::name:
#include "syntax/kinds/items.def"
#undef HF_ITEM_NODE
#undef HF_NODE
    return true;
    default: return false;
  }
}

const Syntax& item_inner(const Syntax& item) {
  if (!item.is(SyntaxKind::ItemGroup)) return item;
  const Syntax& group = item.children().back();
  return item_inner(group.children().front());
}

SyntaxKind item_kind(const Syntax& item) { return item_inner(item).kind(); }

std::vector<const Syntax*> item_attributes(const Syntax& item) {
  return nodes_of_kind(item.children(), SyntaxKind::Attribute);
}

const Syntax& item_visibility(const Syntax& item) {
  return *item_inner(item).child(SyntaxKind::Visibility);
}

const Syntax* item_name(const Syntax& item) { return item_inner(item).child(SyntaxKind::Name); }

const Syntax* item_generics(const Syntax& item) {
  const Syntax& inner = item_inner(item);
  return kind_has_generics(inner.kind()) ? inner.child(SyntaxKind::Generics) : nullptr;
}

const Syntax* item_where_clause(const Syntax& item) {
  const Syntax& inner = item_inner(item);
  return kind_has_generics(inner.kind()) ? inner.child(SyntaxKind::WhereClause) : nullptr;
}

std::vector<const Syntax*> item_list(const Syntax& item) {
  std::vector<const Syntax*> out;
  if (const SyntaxList* contents = item_list_contents(item)) {
    for (const Syntax& c : *contents) {
      if (!c.is(SyntaxKind::Attribute)) out.push_back(&c);
    }
  }
  return out;
}

std::vector<const Syntax*> item_inner_attributes(const Syntax& item) {
  const SyntaxList* contents = item_list_contents(item);
  return contents ? nodes_of_kind(*contents, SyntaxKind::Attribute) : std::vector<const Syntax*>{};
}

const Syntax* item_fields(const Syntax& item_or_variant) {
  const Syntax& inner = item_inner(item_or_variant);
  if (const Syntax* named = inner.child(SyntaxKind::FieldsNamed)) return named;
  return inner.child(SyntaxKind::FieldsUnnamed);
}

std::vector<const Syntax*> fields_list(const Syntax& fields) {
  return nodes_of_kind(fields.children().front().children(), SyntaxKind::Field);
}

std::vector<const Syntax*> enum_variants(const Syntax& item) {
  const Syntax* variants = item_inner(item).child(SyntaxKind::Variants);
  if (!variants) return {};
  return nodes_of_kind(variants->children().front().children(), SyntaxKind::Variant);
}

const Syntax* variant_discriminant(const Syntax& variant) { return after_punct(variant, '='); }

const Syntax& field_visibility(const Syntax& field) { return *field.child(SyntaxKind::Visibility); }

const Syntax* field_decl_name(const Syntax& field) { return field.child(SyntaxKind::Name); }

const Syntax& field_type(const Syntax& field) {
  if (const Syntax* ty = after_punct(field, ':')) return *ty;
  for (const Syntax& c : field.children()) {
    if (!c.is(SyntaxKind::Attribute) && !c.is(SyntaxKind::Visibility)) return c;
  }
  return field.children().back();
}

const Syntax* impl_trait_path(const Syntax& item) {
  return item_inner(item).child(SyntaxKind::Path);
}

const Syntax& impl_self_type(const Syntax& item) {
  const auto& c = item_inner(item).children();
  // The self type comes right before the where clause.
  for (std::size_t i = 1; i < c.size(); ++i) {
    if (c[i].is(SyntaxKind::WhereClause)) return c[i - 1];
  }
  return c.back();
}

bool impl_is_negative(const Syntax& item) {
  for (const Syntax& c : item_inner(item).children()) {
    if (c.is_punct('!')) return true;
  }
  return false;
}

bool item_has_qualifier(const Syntax& item, std::string_view keyword) {
  for (const Syntax& c : item_inner(item).children()) {
    if (c.is(SyntaxKind::Name) || c.is(SyntaxKind::Generics)) break;
    if (c.is_ident(keyword)) return true;
  }
  return false;
}

std::vector<const Syntax*> fn_params(const Syntax& item) {
  std::vector<const Syntax*> out;
  for (const Syntax& c : item_inner(item).children()) {
    if (!c.is_group(Delimiter::Parenthesis)) continue;
    for (const Syntax& param : c.children()) {
      if (!param.is_token()) out.push_back(&param);
    }
    break;
  }
  return out;
}

const Syntax* fn_receiver(const Syntax& item) {
  auto params = fn_params(item);
  if (params.empty() || !params.front()->is(SyntaxKind::SelfParam)) return nullptr;
  return params.front();
}

const Syntax* fn_return_type(const Syntax& item) {
  return item_inner(item).child(SyntaxKind::ReturnType);
}

const Syntax* fn_body(const Syntax& item) {
  const Syntax& last = item_inner(item).children().back();
  return last.is_punct(';') ? nullptr : &last;
}

const Syntax* param_pattern(const Syntax& param) {
  if (param.is(SyntaxKind::SelfParam)) return nullptr;
  for (const Syntax& c : param.children()) {
    if (c.is(SyntaxKind::Attribute)) continue;
    return c.is_token() ? nullptr : &c;
  }
  return nullptr;
}

const Syntax* param_type(const Syntax& param) {
  if (param.is(SyntaxKind::VariadicParam)) return nullptr;
  return after_punct(param, ':');
}

bool self_param_is_reference(const Syntax& param) {
  for (const Syntax& c : param.children()) {
    if (c.is_punct('&')) return true;
  }
  return false;
}

bool self_param_is_mut(const Syntax& param) {
  for (const Syntax& c : param.children()) {
    if (c.is_ident("self")) break;
    if (c.is_ident("mut")) return true;
  }
  return false;
}

}  // namespace holdfast::syntax
