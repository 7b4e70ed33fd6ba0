/*
 * Builds errors as messages with a start and an end span, then renders them as Rust tokens. The
 * factories all end in spanning(), which interns the text in the current arena, and
 * to_compile_error() emits one macro call per message.
 */
#include "syntax/error.hpp"

#include <utility>

#include "syntax/quote.hpp"
#include "syntax/text.hpp"

namespace holdfast::syntax {

Error Error::at(Span span, std::string_view message) { return spanning(span, span, message); }

Error Error::spanning(Span start, Span end, std::string_view message) {
  Error e;
  e.messages_.push_back(ErrorMessage{current_arena().intern(message), start, end});
  return e;
}

Error Error::covering(std::initializer_list<TokenTree> tokens, std::string_view message) {
  return covering(TokenSpan(tokens.begin(), tokens.size()), message);
}

Error Error::covering(TokenSpan tokens, std::string_view message) {
  // Must come first: an empty span has no front() or back() to take a location from.
  if (tokens.empty()) return at(Span::call_site(), message);
  return spanning(tokens.front().span(), tokens.back().span(), message);
}

std::string_view string_literal(std::string_view text) {
  static constexpr char kHexDigits[] = "0123456789abcdef";
  TextBuilder out;
  out.append('"');
  // Unsigned, so that UTF-8 bytes from 0x80 up compare above 0x20 and pass through unchanged.
  for (unsigned char c : text) {
    switch (c) {
      case '"': out.append("\\\""); break;
      case '\\': out.append("\\\\"); break;
      case '\n': out.append("\\n"); break;
      case '\r': out.append("\\r"); break;
      case '\t': out.append("\\t"); break;
      case '\0': out.append("\\0"); break;
      default:
        if (c < 0x20 || c == 0x7f) {
          // Two hex digits, high half first: 0x1b gives `\x1b`.
          out.append({"\\x", kHexDigits[c >> 4], kHexDigits[c & 0xF]});
        } else {
          out.append(static_cast<char>(c));
        }
    }
  }
  out.append('"');
  return out.view();
}

TokenStream Error::to_compile_error() const {
  TokenStream out;
  for (const ErrorMessage& m : messages_) {
    // located_at keeps mixed-site name resolution and takes only the position from the message's
    // span.
    const Span start = Span::mixed_site().located_at(m.start);
    const Span end = Span::mixed_site().located_at(m.end);
    static const Template kPath("::core::compile_error!");
    static const Template kCall("#path { #message }");
    const TokenStream path = kPath.at(start);
    kCall.into_at(out, end, {{"path", path}, {"message", string_literal_token(m.text, end)}});
  }
  return out;
}

}  // namespace holdfast::syntax
