// The wrappers of the main attribute and the internal derive: each returns the expansion,
// or the compile errors that replace it.
#pragma once

#include "syntax/token.hpp"

namespace holdfast {

// `#[holdfast(args)] input`: the output replaces the item.
syntax::TokenStream attribute(syntax::TokenSpan args, syntax::TokenStream input);

// `#[derive(__HoldfastInternalDerive)] input`: the output goes after the item. (Not named
// `derive`: that is the namespace of the derive's code.)
syntax::TokenStream internal_derive(syntax::TokenStream input);

}  // namespace holdfast
