/*
 * Picks one span for a token sequence, in effect the first token's, or stamps one over it.
 */
#include "syntax/spans.hpp"

#include <utility>

namespace holdfast::syntax {

Span span_of(TokenSpan tokens) {
  if (tokens.empty()) return Span::call_site();
  return tokens.front().span().join(tokens.back().span());
}

TokenStream respan_tokens(TokenStream tokens, Span span) {
  for (TokenTree& t : tokens) t.set_span(span);
  return tokens;
}

}  // namespace holdfast::syntax
