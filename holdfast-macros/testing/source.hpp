// Rust text as the compiler would hand it to a macro, for tests: lexed tokens whose spans
// map back to line and column.
#pragma once

#include <string>
#include <string_view>

#include "syntax/lexer.hpp"
#include "syntax/result.hpp"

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

}  // namespace holdfast::testing
