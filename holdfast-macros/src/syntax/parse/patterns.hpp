// Patterns.
#pragma once

#include "syntax/kind_families.hpp"
#include "syntax/parse/parser.hpp"

namespace holdfast::syntax {

// A pattern with or-alternatives: `A | B`, as in `let`, `match` arms and `if let`.
Result<Syntax> parse_pattern(Parser& p);
// A pattern without top-level alternatives: function and closure parameters.
Result<Syntax> parse_pattern_no_alt(Parser& p);

}  // namespace holdfast::syntax
