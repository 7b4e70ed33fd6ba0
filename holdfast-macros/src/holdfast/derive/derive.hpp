// The projection derive: everything `#[holdfast]` generates beside the item.
#pragma once

#include "syntax/result.hpp"
#include "syntax/token.hpp"

namespace holdfast::derive {

// The expansion of the internal derive on `input`, the struct or enum as the front end
// rewrote it (with `#[pin(__private(args))]`); an error when the item or its arguments
// cannot be projected. The item itself stays as it is either way.
syntax::Result<syntax::TokenStream> parse_derive(syntax::TokenSpan input);

}  // namespace holdfast::derive
