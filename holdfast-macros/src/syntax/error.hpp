// The error value every fallible step returns, and its form as compile errors.
#pragma once

#include <initializer_list>
#include <string_view>

#include "syntax/span.hpp"
#include "syntax/token.hpp"

namespace holdfast::syntax {

// One message with the range it underlines: from the start span to the end span. Like
// every record of an expansion, its text is in the arena (see arena.hpp), so an error has
// nothing to destroy and every `Result` of a record neither.
struct ErrorMessage {
  std::string_view text;
  Span start;
  Span end;
};

class Error {
 public:
  // An error at one span.
  static Error at(Span span, std::string_view message);
  // An error underlining from `start` to `end`.
  static Error spanning(Span start, Span end, std::string_view message);
  // An error covering tokens: from the first token's span to the last one's; the
  // call-site span when there are none.
  static Error covering(TokenSpan tokens, std::string_view message);
  static Error covering(std::initializer_list<TokenTree> tokens, std::string_view message);

  const ArenaVec<ErrorMessage>& messages() const { return messages_; }

  // One `::core::compile_error!{ "message" }` per message: the path carries the start
  // span, the braces and the literal the end span, so the compiler underlines the range.
  TokenStream to_compile_error() const;

 private:
  ArenaVec<ErrorMessage> messages_;
};

// The text of a Rust string literal that holds `text`.
std::string_view string_literal(std::string_view text);

}  // namespace holdfast::syntax
