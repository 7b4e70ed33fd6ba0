// Views of items (structs, enums, functions, impl blocks and items in general), their
// fields, variants and function parameters.
#pragma once

#include <optional>
#include <string_view>

#include "syntax/ast/blocks.hpp"
#include "syntax/ast/common.hpp"
#include "syntax/ast/generated.hpp"
#include "syntax/ast/generics.hpp"

namespace holdfast::syntax::ast {

// Any item, a `$i:item` fragment (ItemGroup) included.
class Item : public View {
 public:
  HF_AST_FAMILY_VIEW(Item)
  // The outer attributes written before the item (outside any fragment).
  AttrList attrs() const;
  // The item itself: the one inside an ItemGroup, otherwise this one.
  Item inner() const;
  // The item directly inside an ItemGroup (which may be a group again); none for others.
  Optional<Item> grouped() const;
  // The kind of `inner()`: Struct, Enum, Fn, Impl, ...
  SyntaxKind inner_kind() const { return inner().kind(); }
  Visibility visibility() const;
  // The declared Name, none for impls, `use`, extern blocks and macro items.
  Optional<Name> name() const;
  // The Generics and WhereClause of the kinds that have them, none for the others.
  Optional<Generics> generics() const;
  Optional<WhereClause> where_clause() const;
  // The items of an impl, trait, module with a body or extern block; empty otherwise.
  Children<Item> items() const;
  // The inner attributes of such a body; empty otherwise.
  AttrList inner_attrs() const;
  // The qualifier keyword is written before `fn`, `impl`, `trait`, ...: "unsafe", "const".
  bool has_qualifier(std::string_view keyword) const { return qualifier(keyword) != nullptr; }
  // That keyword, e.g. for a message about it; none when it is not written.
  const Syntax* qualifier(std::string_view keyword) const;
};

class Field;

// A FieldsNamed `{ a: A, ... }` or FieldsUnnamed `(A, ...)`.
class FieldList : public View {
 public:
  HF_AST_FAMILY_VIEW(FieldList)
  bool is_named() const { return syntax().is(SyntaxKind::FieldsNamed); }
  Children<Field> fields() const;
  // The braces or parentheses.
  const Syntax& delimiters() const;
};

class Field : public generated::Field {
 public:
  HF_AST_NODE_VIEW_ON(Field, Field, generated::Field)
};

class Variant : public generated::Variant {
 public:
  HF_AST_NODE_VIEW_ON(Variant, Variant, generated::Variant)
  const TokenTree& ident() const { return name().ident(); }
  // The expression after `=`, or none.
  const Syntax* discriminant() const;
};

class Struct : public generated::Struct {
 public:
  HF_AST_NODE_VIEW_ON(Struct, Struct, generated::Struct)
  const TokenTree& ident() const { return name().ident(); }
};

class Enum : public View {
 public:
  HF_AST_NODE_VIEW(Enum, Enum)
  Children<Variant> variants() const;
  // The braces around the variants.
  const Syntax& braces() const;
};

// `self`, `&'a mut self`, `self: Type`, ...
class SelfParam : public generated::SelfParam {
 public:
  HF_AST_NODE_VIEW_ON(SelfParam, SelfParam, generated::SelfParam)
  bool is_reference() const;
  // `mut self`, `&mut self`.
  bool is_mut() const { return has_keyword("mut"); }
  // The `mut` of `mut self` (the binding's, not a reference's), none otherwise.
  const Syntax* binding_mut() const;
};

// `pattern: Type`.
class FnParam : public generated::FnParam {
 public:
  HF_AST_NODE_VIEW_ON(FnParam, FnParam, generated::FnParam)
  // The pattern: the first node after the attributes.
  const Syntax& pattern() const;
  // The pattern when it binds one name (`x`, `mut x`), none otherwise.
  Optional<IdentPat> ident_pattern() const { return IdentPat::cast(pattern()); }
};

// A SelfParam, FnParam, AnonymousParam or VariadicParam.
class Param : public View {
 public:
  HF_AST_FAMILY_VIEW(Param)
  AttrList attrs() const { return leading_attrs(syntax().children()); }
  Optional<SelfParam> as_self() const { return SelfParam::cast(syntax()); }
  Optional<FnParam> as_fn_param() const { return FnParam::cast(syntax()); }
};

class Fn : public generated::Fn {
 public:
  HF_AST_NODE_VIEW_ON(Fn, Fn, generated::Fn)
  const TokenTree& ident() const { return name().ident(); }
  // The first parameter when it is a receiver, none otherwise.
  Optional<SelfParam> receiver() const;
  // The type after `->`, none for `()` written as nothing.
  Optional<Type> return_type() const;
  // "unsafe", "const", "async", ... written before `fn`.
  bool has_qualifier(std::string_view keyword) const;
  bool is_unsafe() const { return has_qualifier("unsafe"); }
  // The parentheses around the parameters.
  const Syntax& param_parens() const;
};

class Impl : public generated::Impl {
 public:
  HF_AST_NODE_VIEW_ON(Impl, Impl, generated::Impl)
  // `impl !Trait for Type`.
  bool is_negative() const;
  bool is_unsafe() const { return Item(syntax()).has_qualifier("unsafe"); }
  Children<Item> items() const { return Item(syntax()).items(); }
  AttrList inner_attrs() const { return Item(syntax()).inner_attrs(); }
};

// `macro_rules! name { ... }`, or with `(...)` / `[...]` and `;`.
class MacroRules : public generated::MacroRules {
 public:
  HF_AST_NODE_VIEW_ON(MacroRules, MacroRules, generated::MacroRules)
};

// --- edits -----------------------------------------------------------------------------

namespace detail {
// Replaces the attributes that start `node`'s children by `attrs`.
void replace_leading_attrs(Syntax& node, SyntaxList attrs);
// Appends `attr` after the attributes that start `node`'s children.
void push_attr(Syntax& node, Syntax attr);
}  // namespace detail

// The edits every item view with a name, generics and a where clause has; `Self` is the
// mutable view that derives from it.
template <class Read, class Self>
class ItemEdits : public Read, protected MutView {
 public:
  explicit ItemEdits(Syntax& s) : Read(s) {}
  static Optional<Self> cast(Syntax& s) {
    if (!Read::can_cast(s)) return std::nullopt;
    return Self(s);
  }
  Syntax& syntax_mut() const { return mut(this->syntax()); }

  void rename(TokenTree ident) const { NameMut(mut(this->name().syntax())).set_ident(ident); }
  void replace_attrs(SyntaxList attrs) const {
    detail::replace_leading_attrs(syntax_mut(), std::move(attrs));
  }
  void push_attr(Syntax attr) const { detail::push_attr(syntax_mut(), std::move(attr)); }
  GenericsMut generics_mut() const { return GenericsMut(mut(this->generics().syntax())); }
  WhereClauseMut where_clause_mut() const {
    return WhereClauseMut(mut(this->where_clause().syntax()));
  }
  // Replace the Generics or WhereClause by another of the same kind.
  void set_generics(Syntax generics) const {
    if (!Generics::can_cast(generics)) wrong_kind("the replacement of Generics", generics.kind());
    generics_mut().syntax_mut() = std::move(generics);
  }
  void set_where_clause(Syntax where) const {
    if (!WhereClause::can_cast(where)) wrong_kind("the replacement of a WhereClause", where.kind());
    where_clause_mut().syntax_mut() = std::move(where);
  }
};

class FieldMut : public Field, MutView {
 public:
  HF_AST_MUT_VIEW(FieldMut, Field)
  TypeMut ty_mut() const { return TypeMut(mut(ty().syntax())); }
  void set_type(Syntax type) const { ty_mut().replace(std::move(type)); }
  void replace_attrs(SyntaxList attrs) const {
    detail::replace_leading_attrs(syntax_mut(), std::move(attrs));
  }
};

class FieldListMut : public FieldList, MutView {
 public:
  HF_AST_MUT_VIEW(FieldListMut, FieldList)
  Children<FieldMut, Syntax> fields_mut() const;
};

class VariantMut : public Variant, MutView {
 public:
  HF_AST_MUT_VIEW(VariantMut, Variant)
  Optional<FieldListMut> fields_mut() const {
    auto fields = this->fields();
    if (!fields) return std::nullopt;
    return FieldListMut(mut(fields->syntax()));
  }
  void replace_attrs(SyntaxList attrs) const {
    detail::replace_leading_attrs(syntax_mut(), std::move(attrs));
  }
};

class ItemMut : public ItemEdits<Item, ItemMut> {
 public:
  using ItemEdits::ItemEdits;
  ItemMut inner_mut() const { return ItemMut(mut(inner().syntax())); }
  Children<ItemMut, Syntax> items_mut() const;
};

class StructMut : public ItemEdits<Struct, StructMut> {
 public:
  using ItemEdits::ItemEdits;
  Optional<FieldListMut> fields_mut() const {
    auto fields = this->fields();
    if (!fields) return std::nullopt;
    return FieldListMut(mut(fields->syntax()));
  }
};

class SelfParamMut : public SelfParam, MutView {
 public:
  HF_AST_MUT_VIEW(SelfParamMut, SelfParam)
  // `mut self` becomes `self`, `&mut self` stays (its `mut` belongs to the reference).
  void remove_binding_mut() const;
};

class FnParamMut : public FnParam, MutView {
 public:
  HF_AST_MUT_VIEW(FnParamMut, FnParam)
  Optional<IdentPatMut> ident_pattern_mut() const {
    auto pat = ident_pattern();
    if (!pat) return std::nullopt;
    return IdentPatMut(mut(pat->syntax()));
  }
  TypeMut ty_mut() const { return TypeMut(mut(ty().syntax())); }
  void replace_attrs(SyntaxList attrs) const {
    detail::replace_leading_attrs(syntax_mut(), std::move(attrs));
  }
};

class FnMut : public ItemEdits<Fn, FnMut> {
 public:
  using ItemEdits::ItemEdits;
  Optional<BlockMut> body_mut() const {
    auto body = this->body();
    if (!body) return std::nullopt;
    return BlockMut(mut(body->syntax()));
  }
  Optional<SelfParamMut> receiver_mut() const {
    auto receiver = this->receiver();
    if (!receiver) return std::nullopt;
    return SelfParamMut(mut(receiver->syntax()));
  }
  Optional<TypeMut> return_type_mut() const {
    auto ret = this->return_type();
    if (!ret) return std::nullopt;
    return TypeMut(mut(ret->syntax()));
  }
  // The parentheses around the parameters, e.g. for a visitor to walk them all.
  Syntax& param_parens_mut() const { return mut(this->param_parens()); }
  // Replaces the parameter at `index` by `param` (a parameter node).
  void replace_param(std::size_t index, Syntax param) const;
  // Replaces the receiver, which the function must have, by `param`.
  void replace_receiver(Syntax param) const;
  // Writes `unsafe` (with `span`) among the qualifiers, unless it is there.
  void make_unsafe(Span span) const;
};

// `path!(...);` as an item.
class MacroItem : public generated::MacroItem {
 public:
  HF_AST_NODE_VIEW_ON(MacroItem, MacroItem, generated::MacroItem)
};

class MacroItemMut : public MacroItem, MutView {
 public:
  HF_AST_MUT_VIEW(MacroItemMut, MacroItem)
  MacroCallMut call_mut() const { return MacroCallMut(mut(call().syntax())); }
};

class MacroRulesMut : public MacroRules, MutView {
 public:
  HF_AST_MUT_VIEW(MacroRulesMut, MacroRules)
  Syntax& rules_mut() const { return mut(rules()); }
};

class ImplMut : public ItemEdits<Impl, ImplMut> {
 public:
  using ItemEdits::ItemEdits;
  // Replaces the trait path, which the impl must have, by `path` (a Path node).
  void set_trait_path(Syntax path) const;
  Children<ItemMut, Syntax> items_mut() const { return ItemMut(syntax_mut()).items_mut(); }
};

}  // namespace holdfast::syntax::ast
