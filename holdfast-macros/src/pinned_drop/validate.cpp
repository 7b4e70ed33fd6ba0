#include "pinned_drop/validate.hpp"

#include <string>
#include <vector>

#include "syntax/ast/items.hpp"
#include "syntax/internal_error.hpp"
#include "syntax/parse/items.hpp"
#include "syntax/parse/paths.hpp"
#include "syntax/parse/types.hpp"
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

std::string name_text(const Syntax& item) {
  const Syntax* name = syntax::item_name(item);
  return name ? syntax::to_string(syntax::print(*name)) : std::string();
}

const Syntax* find_attribute(const Syntax& item, std::string_view name) {
  for (const Syntax* attr : syntax::item_attributes(item)) {
    if (attribute_is(*attr, name)) return attr;
  }
  return nullptr;
}

bool is_unit_type(const Syntax& type) {
  return type.is(SyntaxKind::TypeTuple) && syntax::tuple_elements(type).empty();
}

// `self: Pin<&mut Self>`, with any path to `Pin` and any lifetime on the reference; `mut
// self` too. The rewrite turns exactly this declared type into the inner function's
// parameter type, so the shorthand receivers (`self`, `&mut self`) are refused.
// Each of the types may be a `$t:ty` fragment, as a macro that writes the impl passes it.
bool is_pinned_self_receiver(const Syntax& param) {
  if (!param.is(SyntaxKind::SelfParam) || syntax::self_param_is_reference(param)) return false;
  const Syntax* declared = syntax::param_type(param);
  const Syntax* path = declared ? get_ty_path(without_type_groups(*declared)) : nullptr;
  if (!path) return false;
  const Syntax* last = syntax::path_segments(*path).back();
  const Syntax* args = syntax::segment_generic_args(*last);
  if (!args) return false;
  std::vector<const Syntax*> list = syntax::generic_args_list(*args);
  if (list.size() != 1) return false;
  const Syntax& reference = without_type_groups(*list.front());
  if (!reference.is(SyntaxKind::TypeReference) || !syntax::type_is_mut(reference)) return false;
  if (!syntax::segment_ident(*last).is_ident("Pin")) return false;
  const Syntax* referenced = get_ty_path(without_type_groups(*syntax::type_element(reference)));
  return referenced && syntax::path_is_ident(*referenced, "Self");
}

Result<void> validate_params(const Syntax& method) {
  std::vector<const Syntax*> params = syntax::fn_params(method);
  if (params.empty()) {
    const Syntax& parens = ast::Fn(ast::Item(method).inner().syntax()).param_parens();
    return Error::at(parens.token().span(), kBadReceiver);
  }
  if (params.size() > 1) {
    return Error::spanning(*params.front()->first_span(), *params.back()->last_span(),
                           kBadReceiver);
  }
  if (!is_pinned_self_receiver(*params.front())) {
    return syntax::error_covering(*params.front(), kBadReceiver);
  }
  return {};
}

// Items that are neither constants, types nor methods with a body: nothing the rewrite
// could turn into the one method of the trait.
Error unsupported_item(const Syntax& item) {
  switch (syntax::item_kind(item)) {
    case SyntaxKind::MacroItem:
      return syntax::error_covering(
          item, "macro invocations are not supported in a #[pinned_drop] impl block");
    case SyntaxKind::Fn:
      return syntax::error_covering(item, "associated function in `impl` without body");
    default: return syntax::error_covering(item, "unsupported item in a #[pinned_drop] impl block");
  }
}

Result<void> validate_item(const Syntax& item, std::size_t index) {
  switch (syntax::item_kind(item)) {
    case SyntaxKind::Const:
      return syntax::error_covering(
          item, "const `" + name_text(item) + "` is not a member of trait `PinnedDrop`");
    case SyntaxKind::TypeAlias:
      return syntax::error_covering(
          item, "type `" + name_text(item) + "` is not a member of trait `PinnedDrop`");
    case SyntaxKind::Fn:
      if (!syntax::fn_body(item)) return unsupported_item(item);
      HF_CHECK(validate_sig(item));
      if (index != 0) return syntax::error_covering(item, "duplicate definitions with name `drop`");
      return {};
    default: return unsupported_item(item);
  }
}

}  // namespace

const Syntax* get_ty_path(const Syntax& type) {
  const Syntax* path = syntax::type_path(type);
  return path && !syntax::path_qself(*path) ? path : nullptr;
}

const Syntax& without_type_groups(const Syntax& type) {
  const Syntax* inner = &type;
  while (inner->is(SyntaxKind::TypeGroup)) inner = syntax::type_element(*inner);
  return *inner;
}

const Syntax* path_type(const Syntax& type) {
  const Syntax& inner = without_type_groups(type);
  return inner.is(SyntaxKind::TypePath) ? &inner : nullptr;
}

const Syntax* unsafe_keyword(const Syntax& item) { return ast::Item(item).qualifier("unsafe"); }

Result<void> validate_sig(const Syntax& method) {
  const Syntax& name = *syntax::item_name(method);
  if (!ast::Name(name).ident().is_ident("drop")) {
    return syntax::error_covering(
        name, "method `" + name_text(method) + "` is not a member of trait `PinnedDrop`");
  }
  if (const Syntax* ret = syntax::fn_return_type(method)) {
    const Syntax& type = syntax::return_type_type(*ret);
    if (!is_unit_type(type)) {
      return syntax::error_covering(type, "method `drop` must return the unit type");
    }
  }
  HF_CHECK(validate_params(method));
  if (const Syntax* keyword = unsafe_keyword(method)) {
    return syntax::error_covering(*keyword, "implementing the method `drop` is not unsafe");
  }
  return {};
}

Result<void> validate_impl(const Syntax& item) {
  if (const Syntax* again = find_attribute(item, "pinned_drop")) {
    return syntax::error_covering(*again, "duplicate #[pinned_drop] attribute");
  }
  const Syntax& self_ty = syntax::impl_self_type(item);
  const Syntax* trait = syntax::impl_trait_path(item);
  if (!trait) return syntax::error_covering(self_ty, kNotPinnedDropImpl);
  if (!syntax::path_is_ident(*trait, "PinnedDrop")) {
    return syntax::error_covering(*trait, kNotPinnedDropImpl);
  }
  if (const Syntax* keyword = unsafe_keyword(item)) {
    return syntax::error_covering(*keyword, "implementing the trait `PinnedDrop` is not unsafe");
  }
  std::vector<const Syntax*> items = syntax::item_list(item);
  if (items.empty()) {
    return syntax::error_covering(item, "not all trait items implemented, missing: `drop`");
  }
  if (!path_type(self_ty)) {
    return syntax::error_covering(
        self_ty, "implementing the trait `PinnedDrop` on this type is unsupported");
  }
  for (std::size_t i = 0; i < items.size(); ++i) HF_CHECK(validate_item(*items[i], i));
  return {};
}

}  // namespace holdfast::pinned_drop
