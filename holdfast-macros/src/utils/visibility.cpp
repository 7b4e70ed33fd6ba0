/*
 * Narrows a bare `pub` to crate visibility by building a new Visibility node, and returns any
 * other visibility as a copy.
 */
#include "utils/visibility.hpp"

#include <utility>

#include "syntax/ast/common.hpp"

namespace holdfast {

using syntax::Syntax;
using syntax::TokenTree;

Syntax determine_visibility(const Syntax& vis) {
  const TokenTree* pub = syntax::ast::Visibility(vis).bare_pub();
  if (!pub) return vis;
  const syntax::Span span = pub->span();
  syntax::SyntaxList restriction;
  restriction.push_back(Syntax::token(TokenTree::ident("crate", span)));
  syntax::SyntaxList children;
  children.push_back(Syntax::token(TokenTree::ident("pub", span)));
  // The group token is made with empty contents; `crate` is handed over beside it, as a child
  // node.
  children.push_back(Syntax::group(TokenTree::group(syntax::Delimiter::Parenthesis, {}, span),
                                   std::move(restriction)));
  return Syntax::node(syntax::SyntaxKind::Visibility, std::move(children));
}

}  // namespace holdfast
