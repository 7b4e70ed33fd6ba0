#include "syntax/parse/types.hpp"

#include "syntax/parse/paths.hpp"

namespace holdfast::syntax {

// Placeholder until the type grammar lands: a path.
Result<Syntax> parse_type(Parser& p) { return parse_path(p, PathStyle::Type); }

}  // namespace holdfast::syntax
