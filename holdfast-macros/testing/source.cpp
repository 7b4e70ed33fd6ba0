/*
 * Lexes a fixture's text once, in the constructor, and answers later questions from that one
 * result: spans become line and column text, and errors become strings a test can compare.
 */
#include "testing/source.hpp"

#include <cstdio>
#include <cstdlib>

namespace holdfast::testing {

Source::Source(std::string_view text) {
  syntax::Result<syntax::LexedSource> lexed = syntax::lex_source(text);
  if (!lexed.ok()) {
    const std::string_view message = lexed.error().messages()[0].text;
    std::fprintf(stderr, "test fixture does not lex: %.*s\n", static_cast<int>(message.size()),
                 message.data());
    std::abort();
  }
  lexed_ = std::move(lexed).value();
}

std::string Source::where(syntax::Span span) const {
  // Tested before the lookup, so location 0 never reads as `?`, which stands for a position not
  // found.
  if (span.location == 0) return "call site";
  auto position = syntax::position_of(lexed_, span);
  return position ? std::string(syntax::to_string(*position)) : "?";
}

std::string Source::describe(const syntax::Error& error) const {
  std::string out;
  for (const syntax::ErrorMessage& m : error.messages()) {
    if (!out.empty()) out += "\n";
    out += where(m.start) + "-" + where(m.end) + ": ";
    out += m.text;
  }
  return out;
}

}  // namespace holdfast::testing
