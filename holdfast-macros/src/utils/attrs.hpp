// Lookups in a list of attributes and the parenthesised-payload step shared by the front
// end, the argument grammar, the field visiting and the pinned-drop validation.
//
// An attribute matches a name when its path is exactly that identifier: no leading `::`,
// one segment, no generic arguments. `#[pin]`, `#[pin(..)]` and `#[pin = ..]` match `pin`;
// `#[holdfast::pin]` and `#[::pin]` do not.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

#include "syntax/parse/parser.hpp"
#include "syntax/result.hpp"
#include "syntax/tree.hpp"

namespace holdfast {

class SliceExt {
 public:
  // Attributes as parsed (a SyntaxList) or as a view's attribute list (syntax/ast).
  explicit SliceExt(syntax::SyntaxSlice attrs) : attrs_(attrs) {}

  // The index of the one attribute named `name`, if any. Fails on a second such attribute
  // ("duplicate #[name] attribute", covering it) and on one that carries arguments
  // ("unexpected token in attribute", at its `(` or `=`).
  syntax::Result<std::optional<std::size_t>> position_exact(std::string_view name) const;
  // The first attribute named `name`, whatever its form; null when there is none.
  const syntax::Syntax* find(std::string_view name) const;

 private:
  syntax::SyntaxSlice attrs_;
};

// True when the attribute's path is exactly `name`.
bool attribute_is(const syntax::Syntax& attribute, std::string_view name);

class ParseBufferExt {
 public:
  explicit ParseBufferExt(syntax::Parser& p) : p_(p) {}

  // Consumes a parenthesised group and returns a parser over its contents; fails with
  // "expected parentheses" (not advancing) when something else is next.
  syntax::Result<syntax::Parser> parenthesized();

 private:
  syntax::Parser& p_;
};

}  // namespace holdfast
