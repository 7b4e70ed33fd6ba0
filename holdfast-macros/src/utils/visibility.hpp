// The visibility of generated items.
#pragma once

#include "syntax/tree.hpp"

namespace holdfast {

// A bare `pub` becomes `pub(crate)`, its three tokens at the span of that `pub`; every
// other Visibility (none, `pub(crate)`, `pub(self)`, `pub(super)`, `pub(in path)`) comes
// back as a copy.
syntax::Syntax determine_visibility(const syntax::Syntax& vis);

}  // namespace holdfast
