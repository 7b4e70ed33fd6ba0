/*
 * Checks a `#[pinned_drop]` block before expand_impl rewrites it, stopping at the first fault with
 * an error placed on the tokens concerned. validate_impl looks at the block as a whole, then sends
 * its members through validate_item, which hands a function with a body to validate_sig. An
 * accepted block has one method `drop` with a body and a typed `self`, on a self type written as a
 * path; the rewrite relies on all of this.
 */
#include "pinned_drop/validate.hpp"

#include "syntax/ast/items.hpp"
#include "syntax/internal_error.hpp"
#include "syntax/text.hpp"
#include "utils/attrs.hpp"

namespace holdfast::pinned_drop {

namespace ast = syntax::ast;
using syntax::Error;
using syntax::Result;
using syntax::Syntax;
using syntax::SyntaxKind;

namespace {

constexpr const char* kNotPinnedDropImpl =
    "#[pinned_drop] may only be used on implementation for the `PinnedDrop` trait";
constexpr const char* kBadReceiver = "method `drop` must take an argument `self: Pin<&mut Self>`";

std::string_view name_text(const Syntax& item) {
  auto name = ast::Item(item).name();
  return name ? syntax::to_string(syntax::print(name->syntax())) : std::string_view();
}

const Syntax* find_attribute(const Syntax& item, std::string_view name) {
  for (ast::Attribute attr : ast::Item(item).attrs()) {
    if (attribute_is(attr.syntax(), name)) return &attr.syntax();
  }
  return nullptr;
}

bool is_unit_type(ast::Type type) {
  return type.syntax().is(SyntaxKind::TypeTuple) && type.tuple_elements().empty();
}

// The function of an item that is one, seen through any `$i:item` fragment.
ast::Fn method_fn(const Syntax& item) { return ast::Fn(ast::Item(item).inner().syntax()); }

// `self: Pin<&mut Self>`, with any path to `Pin` and any lifetime on the reference; `mut
// self` too. The rewrite turns exactly this declared type into the inner function's
// parameter type, so the shorthand receivers (`self`, `&mut self`) are refused.
// Each of the types may be a `$t:ty` fragment, as a macro that writes the impl passes it.
bool is_pinned_self_receiver(ast::Param param) {
  auto self = param.as_self();
  // `&self` and `&mut self` stop here; a plain `self` has no declared type and leaves `path` null
  // below.
  if (!self || self->is_reference()) return false;
  auto declared = self->ty();
  const Syntax* path = declared ? get_ty_path(without_type_groups(declared->syntax())) : nullptr;
  if (!path) return false;
  // Only the last segment counts, so `Pin<&mut Self>` and `std::pin::Pin<&'a mut Self>` both pass.
  // `Pin<&Self>` fails at is_mut, and `Pin<&mut Foo>` at the final test, even inside `impl
  // PinnedDrop for Foo`.
  const ast::PathSegment last = ast::Path(*path).segments().back();
  const Syntax* args = last.generic_args();
  if (!args) return false;
  const ast::Children<ast::GenericArg> list = ast::GenericArgs(*args).args();
  if (list.size() != 1) return false;
  const Syntax& reference = without_type_groups(list.first()->syntax());
  if (!reference.is(SyntaxKind::TypeReference) || !ast::Type(reference).is_mut()) return false;
  if (!last.ident().is_ident("Pin")) return false;
  const Syntax* referenced =
      get_ty_path(without_type_groups(ast::Type(reference).element()->syntax()));
  return referenced && ast::Path(*referenced).is_ident("Self");
}

Result<void> validate_params(const Syntax& method) {
  const ast::Fn fn = method_fn(method);
  const ast::Children<ast::Param> params = fn.params();
  if (params.empty()) return Error::at(fn.param_parens().token().span(), kBadReceiver);
  const ast::Param first = *params.first();
  const Syntax* last = nullptr;
  for (ast::Param param : params) last = &param.syntax();
  // Compares node addresses: a single parameter is both first and last. For `(self: Pin<&mut
  // Self>, x: u8)` the error runs from `self` to `u8`.
  if (last != &first.syntax()) {
    return Error::spanning(*first.syntax().first_span(), *last->last_span(), kBadReceiver);
  }
  if (!is_pinned_self_receiver(first)) return syntax::error_covering(first.syntax(), kBadReceiver);
  return {};
}

// Items that are neither constants, types nor methods with a body: nothing the rewrite
// could turn into the one method of the trait.
Error unsupported_item(const Syntax& item) {
  switch (ast::Item(item).inner_kind()) {
    case SyntaxKind::MacroItem:
      return syntax::error_covering(
          item, "macro invocations are not supported in a #[pinned_drop] impl block");
    case SyntaxKind::Fn:
      return syntax::error_covering(item, "associated function in `impl` without body");
    default: return syntax::error_covering(item, "unsupported item in a #[pinned_drop] impl block");
  }
}

// `index` is the member's position in the block. Whatever is not a function with a body is an
// error, so a nonzero index means that a valid `drop` came before.
Result<void> validate_item(const Syntax& item, std::size_t index) {
  switch (ast::Item(item).inner_kind()) {
    case SyntaxKind::Const:
      return syntax::error_covering(item, syntax::cat({"const `", name_text(item),
                                                       "` is not a member of trait `PinnedDrop`"}));
    case SyntaxKind::TypeAlias:
      return syntax::error_covering(item, syntax::cat({"type `", name_text(item),
                                                       "` is not a member of trait `PinnedDrop`"}));
    case SyntaxKind::Fn:
      // The rewrite moves the body into an inner function, so a bare `fn drop(..);` is refused
      // before its signature is looked at.
      if (!method_fn(item).body()) return unsupported_item(item);
      // Runs before the duplicate test, so a second method named `other` is reported as no member
      // of the trait, not as a duplicate.
      HF_CHECK(validate_sig(item));
      if (index != 0) return syntax::error_covering(item, "duplicate definitions with name `drop`");
      return {};
    default: return unsupported_item(item);
  }
}

}  // namespace

// Null for a type that is not a path and for one with a qualified self, such as `<T as
// Trait>::Out`. Groups are not looked through: callers strip them first.
const Syntax* get_ty_path(const Syntax& type) {
  auto view = ast::Type::cast(type);
  auto path = view ? view->path() : std::nullopt;
  return path && !path->qself() ? &path->syntax() : nullptr;
}

// Loops because groups can nest, as when one macro passes its `$t:ty` on to another. The result is
// a node of the given tree, not a copy.
const Syntax& without_type_groups(const Syntax& type) {
  const Syntax* inner = &type;
  while (inner->is(SyntaxKind::TypeGroup)) inner = &ast::Type(*inner).element()->syntax();
  return *inner;
}

// Goes by the node's kind alone, without get_ty_path's test for a qualified self. make_inner_fn
// dereferences the result unchecked, relying on validate_impl having refused other self types.
const Syntax* path_type(const Syntax& type) {
  const Syntax& inner = without_type_groups(type);
  return inner.is(SyntaxKind::TypePath) ? &inner : nullptr;
}

const Syntax* unsafe_keyword(const Syntax& item) { return ast::Item(item).qualifier("unsafe"); }

// The order decides which message wins when several things are wrong: name, return type,
// parameters, then `unsafe`.
Result<void> validate_sig(const Syntax& method) {
  const ast::Fn fn = method_fn(method);
  const ast::Name name = fn.name();
  if (!name.ident().is_ident("drop")) {
    return syntax::error_covering(
        name.syntax(),
        syntax::cat({"method `", name_text(method), "` is not a member of trait `PinnedDrop`"}));
  }
  if (auto type = fn.return_type()) {
    if (!is_unit_type(*type)) {
      return syntax::error_covering(type->syntax(), "method `drop` must return the unit type");
    }
  }
  HF_CHECK(validate_params(method));
  // The rewrite adds `unsafe` to the outer method itself and keeps the user's body in a safe inner
  // function.
  if (const Syntax* keyword = unsafe_keyword(method)) {
    return syntax::error_covering(*keyword, "implementing the method `drop` is not unsafe");
  }
  return {};
}

Result<void> validate_impl(const Syntax& item) {
  // An attribute macro's input lacks the attribute that invoked it, so one found here is a second.
  if (const Syntax* again = find_attribute(item, "pinned_drop")) {
    return syntax::error_covering(*again, "duplicate #[pinned_drop] attribute");
  }
  const ast::Impl impl(ast::Item(item).inner().syntax());
  const Syntax& self_ty = impl.self_type().syntax();
  auto trait = impl.trait_path();
  if (!trait) return syntax::error_covering(self_ty, kNotPinnedDropImpl);
  if (!trait->is_ident("PinnedDrop")) {
    return syntax::error_covering(trait->syntax(), kNotPinnedDropImpl);
  }
  if (const Syntax* keyword = unsafe_keyword(item)) {
    return syntax::error_covering(*keyword, "implementing the trait `PinnedDrop` is not unsafe");
  }
  const ast::Children<ast::Item> items = impl.items();
  // Together with the loop below this leaves exactly one member, which the_method in the rewrite
  // counts on.
  if (items.empty()) {
    return syntax::error_covering(item, "not all trait items implemented, missing: `drop`");
  }
  if (!path_type(self_ty)) {
    return syntax::error_covering(
        self_ty, "implementing the trait `PinnedDrop` on this type is unsupported");
  }
  std::size_t index = 0;
  for (ast::Item member : items) HF_CHECK(validate_item(member.syntax(), index++));
  return {};
}

}  // namespace holdfast::pinned_drop
