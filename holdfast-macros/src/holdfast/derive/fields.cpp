/*
 * Turns the fields of a struct or variant into the token streams that the projections are made of:
 * the pattern that takes the item apart, the constructor that builds a projection, and the field
 * declarations of the three projection types. visit_fields sends the fields through append_field
 * one by one and then puts delimiters around each finished stream. visit_variants does this per
 * variant and adds the declarations and match arms. Both also leave notes in the Context, such as
 * pinned field types and name warnings, for later steps.
 */
#include "holdfast/derive/fields.hpp"

#include <optional>
#include <utility>

#include "holdfast/derive/context.hpp"
#include "holdfast/derive/lints.hpp"
#include "holdfast/derive/methods.hpp"
#include "syntax/ast/items.hpp"
#include "syntax/quote.hpp"
#include "utils/attrs.hpp"

namespace holdfast::derive {

namespace ast = syntax::ast;
using syntax::Delimiter;
using syntax::Result;
using syntax::Span;
using syntax::Syntax;
using syntax::Template;
using syntax::TokenStream;
using syntax::TokenTree;

namespace {

// Whether the field carries `#[pin]`; fails on a second one or one with arguments.
Result<bool> is_pinned(ast::Field field) {
  HF_TRY(std::optional<std::size_t> pin, SliceExt(field.attrs()).position_exact("pin"));
  return pin.has_value();
}

// The streams of one struct or variant while its fields are visited.
struct FieldStreams {
  // Parallel lists: each gets one entry per field, in declaration order, so that tuple fields,
  // which have nothing but their position, line up across pattern, constructor and types.
  TokenStream pattern, constructor, mut_fields, ref_fields, owned_fields, owned_init;
  // Bindings of the pinned fields alone, with no separators between them.
  TokenStream pinned_bindings;
};

// Whether the type may hold a trait object whose lifetime bound is left to its default,
// the one place where a type's meaning depends on what surrounds it: `*mut dyn Sync` is
// `*mut (dyn Sync + 'static)` as a field, but `'pin` inside `&'pin mut (..)`. A macro
// call may expand to one. Any `dyn` or `!` counts; more is harmless, just longer.
bool may_hold_defaulted_object_lifetime(const Syntax& type) {
  // The elements hold every token, a macro call's unparsed groups included.
  syntax::ArenaVec<const Syntax*> pending{&type};
  // A worklist takes the place of recursion; the order of the walk does not matter, since one hit
  // decides. `Box<dyn Tr>` ends at `dyn`, while `[u8; 4]` empties the list and gives false.
  while (!pending.empty()) {
    const Syntax& element = *pending.back();
    pending.pop_back();
    if (element.is_ident("dyn") || element.is_punct('!')) return true;
    for (const Syntax& child : element.children()) pending.push_back(&child);
  }
  return false;
}

// The field's type as the projections refer to it: `(#ty)`, or, where that could change
// the default lifetime of a trait object in it, `Unchanged<#ty>`, whose unbounded
// parameter gives trait objects the default they have as a field.
TokenStream referenced_type(const Context& cx, const Syntax& type) {
  static const Template kParenthesized("(#ty)");
  static const Template kUnchanged("#runtime::__private::Unchanged<#ty>");
  // `u8` becomes `(u8)`, and `*mut dyn Sync` becomes `Unchanged<*mut dyn Sync>`. The parentheses
  // keep the type a single operand after `&'pin mut`.
  if (!may_hold_defaulted_object_lifetime(type)) return kParenthesized({{"ty", type}});
  return kUnchanged({{"runtime", cx.runtime}, {"ty", type}});
}

// Adds one field to the streams. A pinned `a: T` bound as `b` gives the pattern `a: b,`, the
// mutable field `a: Pin<&'pin mut (T)>,` and the constructor `a: Pin::new_unchecked(b),`. A tuple
// field has null `ident` and `colon`, and the same templates then give just `b,` or the bare type.
void append_field(const Context& cx, ast::Field field, const TokenTree& binding, bool pinned,
                  FieldStreams& out) {
  static const Template kBinding("#ident #colon #binding,");
  static const Template kPinnedMut(
      "#allow #vis #ident #colon #runtime::__private::Pin<&#lifetime mut #ty>,");
  static const Template kPinnedRef(
      "#allow #vis #ident #colon #runtime::__private::Pin<&#lifetime #ty>,");
  static const Template kPinnedOwned(
      "#allow #vis #ident #colon #runtime::__private::PhantomData<#ty>,");
  // Expressions for the method bodies reach the runtime through `_holdfast`, the alias inside the
  // scoping block, while the field declarations spell it as cx.runtime.
  static const Template kPinnedConstructor(
      "#ident #colon _holdfast::__private::Pin::new_unchecked(#binding),");
  static const Template kPinnedInit("#ident #colon _holdfast::__private::PhantomData,");
  static const Template kMut("#allow #vis #ident #colon &#lifetime mut #ty,");
  static const Template kRef("#allow #vis #ident #colon &#lifetime #ty,");
  static const Template kOwned("#allow #vis #ident #colon #ty,");
  static const Template kInit("#ident #colon _holdfast::__private::ptr::read(#binding),");

  const Syntax& vis = field.visibility().syntax();
  const ast::Optional<ast::Name> name = field.name();
  const Syntax* ident = name ? &name->syntax() : nullptr;
  const Syntax* colon = field.colon();
  const Syntax& ty = field.ty().syntax();
  // Meant for the `&` and `&mut` projections. The owned projection puts no reference around the
  // type, so it repeats `ty` as written.
  const TokenStream referenced = referenced_type(cx, ty);
  const TokenStream allow = user_allowances(field.attrs());
  const Syntax& lifetime = cx.projected.lifetime;
  kBinding.into(out.pattern, {{"ident", ident}, {"colon", colon}, {"binding", binding}});
  if (pinned) {
    kPinnedMut.into(out.mut_fields, {{"runtime", cx.runtime},
                                     {"allow", allow},
                                     {"vis", vis},
                                     {"ident", ident},
                                     {"colon", colon},
                                     {"lifetime", lifetime},
                                     {"ty", referenced}});
    kPinnedRef.into(out.ref_fields, {{"runtime", cx.runtime},
                                     {"allow", allow},
                                     {"vis", vis},
                                     {"ident", ident},
                                     {"colon", colon},
                                     {"lifetime", lifetime},
                                     {"ty", referenced}});
    kPinnedOwned.into(out.owned_fields, {{"runtime", cx.runtime},
                                         {"allow", allow},
                                         {"vis", vis},
                                         {"ident", ident},
                                         {"colon", colon},
                                         {"ty", ty}});
    // Wrapped only inside the `unsafe` blocks of the projection methods, which say why
    // this is sound.
    kPinnedConstructor.into(out.constructor,
                            {{"ident", ident}, {"colon", colon}, {"binding", binding}});
    // A pinned value must not be moved out, so the owned projection gets a `PhantomData` in its
    // place, and the binding goes to `pinned_bindings` for proj_own_body to handle.
    kPinnedInit.into(out.owned_init, {{"ident", ident}, {"colon", colon}});
    out.pinned_bindings.push_back(binding);
  } else {
    kMut.into(out.mut_fields, {{"allow", allow},
                               {"vis", vis},
                               {"ident", ident},
                               {"colon", colon},
                               {"lifetime", lifetime},
                               {"ty", referenced}});
    kRef.into(out.ref_fields, {{"allow", allow},
                               {"vis", vis},
                               {"ident", ident},
                               {"colon", colon},
                               {"lifetime", lifetime},
                               {"ty", referenced}});
    kOwned.into(out.owned_fields,
                {{"allow", allow}, {"vis", vis}, {"ident", ident}, {"colon", colon}, {"ty", ty}});
    // An unpinned field needs no wrapping: its binding is already the reference that the
    // projection holds, so the pattern's template serves as the constructor too.
    kBinding.into(out.constructor, {{"ident", ident}, {"colon", colon}, {"binding", binding}});
    // Moved out of the old value inside `project_replace`'s `unsafe` block, which says
    // why this is sound.
    kInit.into(out.owned_init, {{"ident", ident}, {"colon", colon}, {"binding", binding}});
  }
}

}  // namespace

// Empty tokens still give a group, `{}` or `()`, so a variant declared as `A {}` or `A()` keeps
// its form.
TokenStream surround(Delimiter delimiter, TokenStream tokens) {
  return TokenStream{TokenTree::group(delimiter, std::move(tokens), Span::call_site())};
}

// `variant` is the variant's name, passed on to proj_own_body. When a `#[pin]` is malformed this
// returns at once, and what earlier fields recorded in cx stays there.
Result<ProjectedFields> visit_fields(Context& cx, const TokenTree* variant, ast::FieldList fields) {
  const Delimiter delimiter = fields.is_named() ? Delimiter::Brace : Delimiter::Parenthesis;
  FieldStreams streams;
  std::size_t index = 0;
  for (ast::Field field : fields.fields()) {
    // Numbering starts at 0 for each variant, so variants reuse the same binding names; match arms
    // have separate scopes, so these cannot clash.
    const TokenTree& binding = cx.names.binding(index++);
    HF_TRY(bool pinned, is_pinned(field));
    // Stores an address inside the item's syntax tree, so the tree must stay alive and unchanged
    // for as long as cx uses the list.
    if (pinned) cx.pinned_field_types.push_back(&field.ty().syntax());
    if (auto name = field.name()) {
      // Accumulates with `|=`, so one such name in any field keeps the flag set for the whole
      // item.
      cx.field_name_may_warn |= field_name_may_warn(name->ident().text());
    }
    append_field(cx, field, binding, pinned, streams);
  }
  ProjectedFields out;
  out.pattern = surround(delimiter, std::move(streams.pattern));
  out.constructor = surround(delimiter, std::move(streams.constructor));
  out.mut_fields = surround(delimiter, std::move(streams.mut_fields));
  out.ref_fields = surround(delimiter, std::move(streams.ref_fields));
  out.owned_fields = surround(delimiter, std::move(streams.owned_fields));
  const TokenStream owned_init = surround(delimiter, std::move(streams.owned_init));
  out.replace_body = proj_own_body(cx, variant, &owned_init, streams.pinned_bindings);
  return out;
}

// For a variant `V(T)` with its field pinned, bound as `b`, and a projection named `P`, the
// mutable declaration is `V(Pin<&'pin mut (T)>,),` and its arm is `Self::V(b,) =>
// P::V(Pin::new_unchecked(b),),`.
Result<ProjectedVariants> visit_variants(Context& cx, ast::Children<ast::Variant> variants) {
  static const Template kVariant("#allow #variant #fields,");
  static const Template kArm("Self::#variant #pattern => #name::#variant #constructor,");
  static const Template kOwnedArm("Self::#variant #pattern => { #replace_body }");
  ProjectedVariants out;
  for (ast::Variant v : variants) {
    const TokenTree& variant = v.ident();
    const TokenStream allow = user_allowances(v.attrs());
    cx.variant_name_may_warn |= variant_name_may_warn(variant.text());
    ProjectedFields fields;
    if (auto list = v.fields()) {
      HF_TRY(fields, visit_fields(cx, &variant, *list));
    } else {
      // With no field list the other streams stay empty, which gives `A,` and `Self::A => P::A,`.
      // The null initializer marks this case; `A()` goes through visit_fields and passes an empty
      // `()` instead.
      fields.replace_body = proj_own_body(cx, &variant, nullptr, TokenStream());
    }
    kVariant.into(out.mut_variants,
                  {{"allow", allow}, {"variant", variant}, {"fields", fields.mut_fields}});
    kVariant.into(out.ref_variants,
                  {{"allow", allow}, {"variant", variant}, {"fields", fields.ref_fields}});
    kVariant.into(out.owned_variants,
                  {{"allow", allow}, {"variant", variant}, {"fields", fields.owned_fields}});
    kArm.into(out.mut_arms, {{"variant", variant},
                             {"pattern", fields.pattern},
                             {"name", cx.projected.mut_name},
                             {"constructor", fields.constructor}});
    // Same pattern and constructor as the mutable arm, with only the type name changed:
    // `Pin::new_unchecked` wraps either kind of reference.
    kArm.into(out.ref_arms, {{"variant", variant},
                             {"pattern", fields.pattern},
                             {"name", cx.projected.ref_name},
                             {"constructor", fields.constructor}});
    // The body is a block, so this arm needs no comma after it, unlike the two above.
    kOwnedArm.into(
        out.owned_arms,
        {{"variant", variant}, {"pattern", fields.pattern}, {"replace_body", fields.replace_body}});
  }
  return out;
}

}  // namespace holdfast::derive
