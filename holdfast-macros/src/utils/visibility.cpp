#include "utils/visibility.hpp"

#include "syntax/ast/common.hpp"
#include "syntax/internal_error.hpp"
#include "syntax/parse/visibility.hpp"
#include "syntax/quote.hpp"

namespace holdfast {

using syntax::Syntax;

Syntax determine_visibility(const Syntax& vis) {
  const syntax::TokenTree* pub = syntax::ast::Visibility(vis).bare_pub();
  if (!pub) return vis;
  static const syntax::Template kCrate("pub(crate)");
  syntax::TokenStream tokens = kCrate.at(pub->span());
  syntax::Parser p(tokens);
  auto restricted = syntax::parse_visibility(p);
  if (!restricted.ok()) internal_error(kUnreachable);
  return std::move(restricted).value();
}

}  // namespace holdfast
