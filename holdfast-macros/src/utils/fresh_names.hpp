// Names for what generated code declares next to the user's tokens.
//
// Inside the output's scoping block, a generated item shadows any item of the same name in
// the user's module, and a generated local shadows (or, as a pattern, is captured by) any
// binding of the same name. Each such name is therefore lengthened until the user's input
// spells no identifier so: no field type, bound, attribute argument, body or macro
// argument of the input can then mean a generated item instead of the user's own.
#pragma once

#include <optional>
#include <string_view>

#include "syntax/span.hpp"
#include "syntax/token.hpp"

namespace holdfast {

class InputNames {
 public:
  // Every identifier in `input`, inside groups (none-delimited ones included) too, by its
  // text without `r#`. The set refers to the tokens' text: `input` must outlive it.
  explicit InputNames(syntax::TokenSpan input);

  bool contains(std::string_view name) const { return find(name) != nullptr; }
  // The span of the first identifier spelled `name`, if the input has one.
  std::optional<syntax::Span> first_span(std::string_view name) const;
  // `base`, with `_` appended until the input spells no identifier so.
  std::string_view fresh(std::string_view base) const;
  // An identifier of `fresh(base)` at `span`.
  syntax::TokenTree fresh_ident(std::string_view base, syntax::Span span) const;

 private:
  struct Entry {
    std::string_view name;  // empty for a free slot
    syntax::Span span;
  };
  const Entry* find(std::string_view name) const;

  // Each name with the span of its first occurrence: an open-addressing table in the
  // expansion's arena, at most half full, so that a lookup probes a few slots.
  syntax::ArenaVec<Entry> slots_;
};

}  // namespace holdfast
