#include "syntax/parse/items.hpp"

#include "syntax/parse/attributes.hpp"

namespace holdfast::syntax {

Result<Syntax> parse_file(Parser& p) {
  HF_TRY(SyntaxList children, parse_inner_attributes(p));
  while (!p.at_end()) {
    HF_TRY(Syntax item, parse_item(p));
    children.push_back(std::move(item));
  }
  return Syntax::node(SyntaxKind::File, std::move(children));
}

// Placeholder until the item grammar lands: attributes, then the rest unparsed.
Result<Syntax> parse_item(Parser& p) {
  HF_TRY(SyntaxList children, parse_outer_attributes(p));
  p.bump_rest(children);
  return Syntax::node(SyntaxKind::OpaqueItem, std::move(children));
}

}  // namespace holdfast::syntax
