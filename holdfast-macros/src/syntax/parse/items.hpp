// Items and whole files.
#pragma once

#include "syntax/parse/parser.hpp"

namespace holdfast::syntax {

// Inner attributes, then items to the end of input.
Result<Syntax> parse_file(Parser& p);
// One item with its outer attributes and visibility.
Result<Syntax> parse_item(Parser& p);

}  // namespace holdfast::syntax
