#include "syntax/spans.hpp"

#include <vector>

namespace holdfast::syntax {

Span span_of(const TokenStream& tokens) {
  if (tokens.empty()) return Span::call_site();
  return tokens.front().span().join(tokens.back().span());
}

void respan(TokenStream& tokens, Span span) {
  std::vector<TokenStream*> pending{&tokens};
  while (!pending.empty()) {
    TokenStream& stream = *pending.back();
    pending.pop_back();
    for (TokenTree& t : stream) {
      t.set_span(span);
      if (t.is_group()) pending.push_back(&t.stream_mut());
    }
  }
}

}  // namespace holdfast::syntax
