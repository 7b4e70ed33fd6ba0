// Visibilities: `pub`, `pub(crate)`, `pub(self)`, `pub(super)`, `pub(in path)`, or none.
#pragma once

#include "syntax/parse/parser.hpp"

namespace holdfast::syntax {

// A Visibility node; without children when the item has no visibility. A `$v:vis`
// fragment is a Visibility node holding the none-delimited group, which holds a
// Visibility node.
Result<Syntax> parse_visibility(Parser& p);

// A none-delimited group that is a `$v:vis`: empty, or starting with `pub`.
bool peek_visibility_fragment(const Parser& p);

}  // namespace holdfast::syntax
