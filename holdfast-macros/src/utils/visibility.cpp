#include "utils/visibility.hpp"

#include "bridge/internal_error.hpp"
#include "syntax/parse/visibility.hpp"
#include "syntax/quote.hpp"

namespace holdfast {

using syntax::Syntax;

namespace {

// The `pub` of a bare `pub`, looking through a `$v:vis` fragment; null for any other
// visibility.
const Syntax* bare_pub(const Syntax& vis) {
  const Syntax* v = &vis;
  while (v->children().size() == 1 && v->children().front().is_group()) {
    const Syntax& group = v->children().front();
    if (group.children().size() != 1 ||
        !group.children().front().is(syntax::SyntaxKind::Visibility))
      return nullptr;
    v = &group.children().front();
  }
  if (v->children().size() == 1 && v->children().front().is_ident("pub")) {
    return &v->children().front();
  }
  return nullptr;
}

}  // namespace

Syntax determine_visibility(const Syntax& vis) {
  const Syntax* pub = bare_pub(vis);
  if (!pub) return vis;
  syntax::TokenStream tokens = syntax::quote(pub->token().span(), "pub(crate)");
  syntax::Parser p(tokens);
  auto restricted = syntax::parse_visibility(p);
  if (!restricted.ok()) internal_error(kUnreachable);
  return std::move(restricted).value();
}

}  // namespace holdfast
