// The `#[pinned_drop]` attribute on an `impl PinnedDrop for T` block.
//
// The namespace is holdfast::pinned_drop (not a function holdfast::pinned_drop) so that the
// module's own helpers can live beside this entry without clashing with its name.
#pragma once

#include "syntax/token.hpp"

namespace holdfast::pinned_drop {

// `#[pinned_drop(args)] input`: the output replaces the impl block.
syntax::TokenStream pinned_drop(syntax::TokenStream args, syntax::TokenStream input);

}  // namespace holdfast::pinned_drop
