#include "utils/respan.hpp"

namespace holdfast {

using syntax::Syntax;

// The tree holds the printed tokens as its leaves and groups, so setting their spans in
// place gives the node that printing, respan_tokens and parsing back would give, without
// a parse that could fail.
Syntax respan(const Syntax& node, syntax::Span span) {
  Syntax out = node;
  syntax::ArenaVec<Syntax*> pending{&out};
  while (!pending.empty()) {
    Syntax& element = *pending.back();
    pending.pop_back();
    if (element.is_token() || element.is_group()) {
      // Group contents keep their spans: only the delimiters take the new one.
      syntax::TokenTree token = element.token();
      token.set_span(span);
      element.set_token(std::move(token));
      continue;
    }
    for (Syntax& child : element.children_mut()) pending.push_back(&child);
  }
  return out;
}

}  // namespace holdfast
