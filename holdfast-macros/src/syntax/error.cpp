#include "syntax/error.hpp"

#include <cstdio>
#include <utility>

#include "syntax/quote.hpp"

namespace holdfast::syntax {

Error Error::at(Span span, std::string_view message) { return spanning(span, span, message); }

Error Error::spanning(Span start, Span end, std::string_view message) {
  Error e;
  e.messages_.push_back(ErrorMessage{current_arena().intern(message), start, end});
  return e;
}

Error Error::covering(const TokenStream& tokens, std::string_view message) {
  if (tokens.empty()) return at(Span::call_site(), message);
  return spanning(tokens.front().span(), tokens.back().span(), message);
}

std::string string_literal(std::string_view text) {
  std::string out = "\"";
  for (unsigned char c : text) {
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      case '\0': out += "\\0"; break;
      default:
        if (c < 0x20 || c == 0x7f) {
          char buf[8];
          std::snprintf(buf, sizeof buf, "\\x%02x", c);
          out += buf;
        } else {
          out += static_cast<char>(c);
        }
    }
  }
  out += '"';
  return out;
}

TokenStream Error::to_compile_error() const {
  TokenStream out;
  for (const ErrorMessage& m : messages_) {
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
