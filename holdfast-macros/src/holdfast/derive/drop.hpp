// The drop glue of the annotated type: a guard that makes a user `impl Drop` a conflicting
// implementation, or, with `PinnedDrop`, the `Drop` impl that calls the pinned destructor.
#pragma once

#include "syntax/token.hpp"

namespace holdfast::derive {

struct Context;

// The drop items of the expansion. Cannot fail.
syntax::TokenStream make_drop_impl(const Context& cx);

}  // namespace holdfast::derive
