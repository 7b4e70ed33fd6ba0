// Spans of generated code: where a token sequence points, and giving tokens one span.
#pragma once

#include "syntax/span.hpp"
#include "syntax/token.hpp"

namespace holdfast::syntax {

// The first token's span joined with the last one's (see Span::join); the call-site span
// for no tokens.
Span span_of(TokenSpan tokens);

// Gives every top-level token of `tokens` this span, a group on itself and its delimiters
// only: the tokens inside groups keep their own spans (and origins). Changed tokens lose
// their origins, as set_span does.
TokenStream respan_tokens(TokenStream tokens, Span span);

}  // namespace holdfast::syntax
