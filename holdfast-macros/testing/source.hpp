// Rust text as the compiler would hand it to a macro, for tests: lexed tokens whose spans
// map back to line and column.
#pragma once

#include <string>
#include <string_view>
#include <utility>

#include "syntax/result.hpp"
#include "testing/lexer.hpp"

namespace holdfast::testing {

class Source {
 public:
  // Lexes `text`; a lexer error aborts the test program (the fixture itself is wrong).
  explicit Source(std::string_view text);

  const syntax::TokenStream& tokens() const { return lexed_.tokens; }
  syntax::TokenStream take_tokens() const { return lexed_.tokens; }

  // `line:column` of the span's location, "call site" for span 0.
  std::string where(syntax::Span span) const;
  // Each message as `start-end: text`, one per line, for comparing errors.
  std::string describe(const syntax::Error& error) const;

 private:
  syntax::LexedSource lexed_;
};

// Changes a group's contents. A group's tokens are never changed where they are, so they
// are copied, changed and given back: `edit_contents(t[1], [](TokenStream& s) { ... })`.
template <class F>
void edit_contents(syntax::TokenTree& group, F&& edit) {
  syntax::TokenStream contents(group.stream().begin(), group.stream().end());
  edit(contents);
  group.set_stream(std::move(contents));
}

}  // namespace holdfast::testing
