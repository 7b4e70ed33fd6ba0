// Types.
#pragma once

#include "syntax/parse/parser.hpp"

namespace holdfast::syntax {

Result<Syntax> parse_type(Parser& p);

}  // namespace holdfast::syntax
