// Templates of the generated code that every expansion uses, lexed once rather than on
// every call: lexing is a third of what a derive costs otherwise.
//
//   static const Template kField("#ident: &#lifetime mut (#ty),");
//   kField.into(out, {{"ident", ident}, {"lifetime", lifetime}, {"ty", ty}});
//
// Every token the template writes carries the call-site span, as with `quote` at that
// span; a template whose tokens need another span is quoted at that span instead. A
// Template is immutable once made, so a function-local static one is safe to share.
#pragma once

#include <string_view>

#include "syntax/quote.hpp"
#include "syntax/token.hpp"

namespace holdfast::derive {

class Template {
 public:
  // Lexes `text`; a template that does not lex is an internal error.
  explicit Template(std::string_view text);

  // The template with its holes filled (see syntax/quote.hpp), appended to `out`.
  void into(syntax::TokenStream& out, syntax::QuoteArgs args = {}) const {
    syntax::expand_template(tokens_, args, out);
  }
  syntax::TokenStream operator()(syntax::QuoteArgs args = {}) const {
    syntax::TokenStream out;
    into(out, args);
    return out;
  }

 private:
  syntax::TokenStream tokens_;
};

}  // namespace holdfast::derive
