/*
 * Finds attributes by name in a list and steps a parser into a parenthesised group. Both lookups
 * match through `attribute_is`; `position_exact` also insists on a single, bare attribute, while
 * `find` takes the first match in any form.
 */
#include "utils/attrs.hpp"

#include "syntax/ast/common.hpp"
#include "syntax/text.hpp"

namespace holdfast {

using syntax::Error;
using syntax::Result;
using syntax::Syntax;

bool attribute_is(const Syntax& attribute, std::string_view name) {
  return syntax::ast::Attribute(attribute).is(name);
}

namespace {

// Where an attribute that must be bare goes wrong: the opening delimiter of its
// arguments, or its `=`.
std::optional<syntax::Span> first_token_after_path(const Syntax& attribute) {
  const syntax::ast::Meta meta = syntax::ast::Attribute(attribute).meta();
  if (const Syntax* args = meta.args()) return args->token().span_open();
  if (const Syntax* value = meta.name_value()) return value->first_span();
  return std::nullopt;
}

}  // namespace

// The duplicate test comes before the test for arguments, so `#[pin] #[pin(x)]` reports a
// duplicate, while `#[pin(x)] #[pin]` already fails at the first one's parenthesis. The index
// counts all attributes: `#[a] #[pin]` gives 1 for `pin`.
Result<std::optional<std::size_t>> SliceExt::position_exact(std::string_view name) const {
  std::optional<std::size_t> prev;
  for (std::size_t i = 0; i < attrs_.size(); ++i) {
    const Syntax& attr = attrs_[i];
    if (!attribute_is(attr, name)) continue;
    if (prev) {
      return syntax::error_covering(attr, syntax::cat({"duplicate #[", name, "] attribute"}));
    }
    prev = i;
    if (auto span = first_token_after_path(attr)) {
      return Error::at(*span, "unexpected token in attribute");
    }
  }
  return prev;
}

const Syntax* SliceExt::find(std::string_view name) const {
  for (const Syntax& attr : attrs_) {
    if (attribute_is(attr, name)) return &attr;
  }
  return nullptr;
}

Result<syntax::Parser> ParseBufferExt::parenthesized() {
  if (!p_.peek_group(syntax::Delimiter::Parenthesis)) {
    return p_.error_expected("parentheses");
  }
  // The inner parser must be made before `skip`, after which `peek` no longer gives this group.
  syntax::Parser inner = p_.enter(*p_.peek());
  p_.skip();
  return inner;
}

}  // namespace holdfast
