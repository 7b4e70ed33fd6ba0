// The `#[pinned_drop]` attribute on an `impl PinnedDrop for T` block.
//
// The namespace is holdfast::pinned_drop (not a function holdfast::pinned_drop) so that the
// module's own helpers can live beside this entry without clashing with its name.
#pragma once

#include "syntax/token.hpp"
#include "syntax/tree.hpp"
#include "utils/fresh_names.hpp"

namespace holdfast::pinned_drop {

// `#[pinned_drop(args)] input`: the output replaces the impl block. An input that does not
// parse as an impl block gives the parse error and nothing else.
syntax::TokenStream pinned_drop(syntax::TokenStream args, syntax::TokenStream input);

// The rewritten block, or, when the arguments are not empty or the block is not a valid
// pinned destructor, the error with a placeholder implementation of the trait (for a self
// type written as a path), so that the generated `Drop` impl does not report a missing
// `PinnedDrop` on top of the error. Never fails: errors are part of the output.
syntax::TokenStream attribute(syntax::TokenSpan args, syntax::Syntax item, const InputNames& names);

}  // namespace holdfast::pinned_drop
