// Items and whole files.
#pragma once

#include <vector>

#include "syntax/kind_families.hpp"
#include "syntax/parse/parser.hpp"

namespace holdfast::syntax {

// Inner attributes, then items to the end of input.
Result<Syntax> parse_file(Parser& p);
// One item with its outer attributes and visibility.
Result<Syntax> parse_item(Parser& p);
// True when an item starts at the cursor after any attributes: what a statement parser
// asks before `parse_item`. False for macro invocations (`m!(...)`), which a statement
// parser treats as statements, though `parse_item` takes them as MacroItem.
bool peek_item_start(const Parser& p);
// One parameter of a function with its outer attributes: a FnParam (`x: u8`), a SelfParam
// (`&mut self`, `self: Box<Self>`) or a VariadicParam (`...`, `args: ...`).
Result<Syntax> parse_fn_param(Parser& p);

// --- accessors of items (an ItemGroup is looked through where an item is expected) ---
// The item itself: the one inside an ItemGroup, otherwise `item`.
const Syntax& item_inner(const Syntax& item);
// The kind of the item inside any ItemGroup: Struct, Enum, Fn, Impl, ...
SyntaxKind item_kind(const Syntax& item);
// The outer attributes of an item, field, variant or parameter, in order.
std::vector<const Syntax*> item_attributes(const Syntax& item);
// The Visibility node (every item has one; empty where the kind takes none).
const Syntax& item_visibility(const Syntax& item);
// The declared Name, or null (impls, `use`, extern blocks, macro items).
const Syntax* item_name(const Syntax& item);
// The Generics node, or null for kinds without generics.
const Syntax* item_generics(const Syntax& item);
// The WhereClause after the generics (the first one of a type alias), or null.
const Syntax* item_where_clause(const Syntax& item);
// The items of an impl, trait, module with a body, or extern block, in order.
std::vector<const Syntax*> item_list(const Syntax& item);
// The inner attributes of an impl, trait, module or extern block body.
std::vector<const Syntax*> item_inner_attributes(const Syntax& item);

// The FieldsNamed or FieldsUnnamed of a struct, union or variant; null when unit-like.
const Syntax* item_fields(const Syntax& item_or_variant);
// The Field nodes of a FieldsNamed or FieldsUnnamed.
std::vector<const Syntax*> fields_list(const Syntax& fields);
// The Variant nodes of an enum.
std::vector<const Syntax*> enum_variants(const Syntax& item);
// The expression after `=` of a variant, or null.
const Syntax* variant_discriminant(const Syntax& variant);
// The Visibility of a field or variant.
const Syntax& field_visibility(const Syntax& field);
// The Name of a named field, null for a tuple field.
const Syntax* field_decl_name(const Syntax& field);
// The type of a field.
const Syntax& field_type(const Syntax& field);

// The trait Path of a trait impl, or null for an inherent impl.
const Syntax* impl_trait_path(const Syntax& item);
// The type after `for` (or after `impl` of an inherent impl).
const Syntax& impl_self_type(const Syntax& item);
// `impl !Trait for T`.
bool impl_is_negative(const Syntax& item);
// The qualifier keyword is present before `fn`, `impl` or `trait`: "unsafe", "const", ...
bool item_has_qualifier(const Syntax& item, std::string_view keyword);

// The parameters of a fn in order: SelfParam, FnParam, VariadicParam.
std::vector<const Syntax*> fn_params(const Syntax& item);
// The SelfParam of a method, or null.
const Syntax* fn_receiver(const Syntax& item);
// The ReturnType, or null for `()`.
const Syntax* fn_return_type(const Syntax& item);
// The body block, or null for a declaration ending in `;`.
const Syntax* fn_body(const Syntax& item);
// The pattern of a FnParam (or of a named VariadicParam), or null.
const Syntax* param_pattern(const Syntax& param);
// The type of a FnParam, or the explicit type of `self: Type`; null otherwise.
const Syntax* param_type(const Syntax& param);
// `&self`, `&'a mut self`: the receiver is a reference.
bool self_param_is_reference(const Syntax& param);
// `mut self` or `&mut self`.
bool self_param_is_mut(const Syntax& param);

}  // namespace holdfast::syntax
