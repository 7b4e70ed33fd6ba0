/*
 * Lexes a template's text into call-site tokens at construction, so expansion never meets a lexing
 * failure: bad text stops with the first lexer message.
 */
#include "holdfast/derive/template.hpp"

#include <string>

#include "bridge/internal_error.hpp"
#include "syntax/lexer.hpp"

namespace holdfast::derive {

Template::Template(std::string_view text) {
  syntax::Result<syntax::TokenStream> lexed =
      syntax::lex_with_span(text, syntax::Span::call_site());
  if (!lexed) internal_error("template does not lex: " + lexed.error().messages().front().text);
  tokens_ = std::move(lexed).value();
}

}  // namespace holdfast::derive
