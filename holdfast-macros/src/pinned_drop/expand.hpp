// The rewrite of an accepted `#[pinned_drop] impl PinnedDrop for T` block into the
// implementation of the runtime-support trait that the generated `Drop` impl calls.
#pragma once

#include <optional>

#include "syntax/result.hpp"
#include "syntax/tree.hpp"
#include "utils/fresh_names.hpp"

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
// `names`: the identifiers of the impl block, which the generated `__self` and
// `__drop_inner` are lengthened to differ from.
// `crate_path`: the `crate = path` argument, if given.
syntax::Result<void> expand_impl(syntax::Syntax& item, const InputNames& names,
                                 const std::optional<syntax::TokenStream>& crate_path);

}  // namespace holdfast::pinned_drop
