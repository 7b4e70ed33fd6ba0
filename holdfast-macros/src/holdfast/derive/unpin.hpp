// The items that decide when the annotated type is `Unpin`: conditional on the pinned
// fields (the default), following the user's `UnsafeUnpin` impl, or never (`!Unpin`).
#pragma once

#include "syntax/token.hpp"

namespace holdfast::derive {

struct Context;

// The `Unpin` items of the expansion, in the mode its arguments select. Cannot fail.
syntax::TokenStream make_unpin_impl(const Context& cx);

}  // namespace holdfast::derive
