// The rewrite of an accepted `#[pinned_drop] impl PinnedDrop for T` block into the
// implementation of the runtime-support trait that the generated `Drop` impl calls.
#pragma once

#include "syntax/result.hpp"
#include "syntax/tree.hpp"

namespace holdfast::pinned_drop {

// Rewrites in place a block that validate_impl accepted:
//
//   #[doc(hidden)] impl<T> ::holdfast::__private::PinnedDrop for Foo<T> {
//       unsafe fn drop(self: Pin<&mut Self>) {
//           #[allow(...)] fn __drop_inner<T>(__self: Pin<&mut Foo<T>>) {
//               fn __drop_inner() {}
//               /* the user's body, `self` and `Self` replaced */
//           }
//           __drop_inner(self);
//       }
//   }
//
// Fails only when the body is nested too deeply for the rewrite's walk.
syntax::Result<void> expand_impl(syntax::Syntax& item);

}  // namespace holdfast::pinned_drop
