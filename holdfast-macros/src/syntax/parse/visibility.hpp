// Visibilities: `pub`, `pub(crate)`, `pub(self)`, `pub(super)`, `pub(in path)`, or none.
#pragma once

#include "syntax/parse/parser.hpp"

namespace holdfast::syntax {

// A Visibility node; without children when the item has no visibility.
Result<Syntax> parse_visibility(Parser& p);

bool visibility_is_inherited(const Syntax& vis);

}  // namespace holdfast::syntax
