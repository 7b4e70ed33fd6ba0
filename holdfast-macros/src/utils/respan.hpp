// Giving a node or a token stream one span: every top-level token takes it, a group on its
// delimiters only, while the tokens inside groups keep their own spans. So `Foo<T>`
// (angle brackets are punctuation) is wholly at the new span, `Foo<(A, B)>` only up to the
// parentheses.
#pragma once

#include "syntax/span.hpp"
#include "syntax/spans.hpp"
#include "syntax/token.hpp"
#include "syntax/tree.hpp"

namespace holdfast {

using syntax::respan_tokens;

// A copy of `node`, of the same kind and shape, whose tokens outside groups (and whose
// groups' delimiters) have `span`.
syntax::Syntax respan(const syntax::Syntax& node, syntax::Span span);

}  // namespace holdfast
