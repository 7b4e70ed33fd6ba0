#include "utils/lifetimes.hpp"

#include <utility>

#include "syntax/ast/generics.hpp"
#include "syntax/generics_helpers.hpp"
#include "syntax/internal_error.hpp"
#include "syntax/parse/generics.hpp"
#include "syntax/text.hpp"
#include "syntax/visit.hpp"

namespace holdfast {

using syntax::Span;
using syntax::Syntax;
using syntax::SyntaxKind;
using syntax::TokenTree;

namespace {

// The declared lifetimes (parameters, `for<...>` binders) below a node, as text: `'a`.
class CollectLifetimes : public syntax::VisitMut {
 public:
  syntax::ArenaVec<std::string_view> lifetimes;

  // Declared with the hook's own return type, whichever form the visitor gives its hooks.
  auto visit_LifetimeParam(Syntax& param)
      -> decltype(VisitMut::visit_LifetimeParam(param)) override {
    // A Lifetime node is `'` and the identifier; the text leaves out any `r#`, so that
    // `'r#pin` and `'pin` are one name, as they are to the compiler.
    lifetimes.push_back(syntax::cat({"'", syntax::ast::GenericParam(param).ident().text()}));
    return syntax::Descent::Skip;
  }
};

bool some_begins_with(const syntax::ArenaVec<std::string_view>& names, std::string_view prefix) {
  for (std::string_view name : names) {
    if (name.substr(0, prefix.size()) == prefix) return true;
  }
  return false;
}

}  // namespace

std::string_view determine_lifetime_name(std::string_view name, Syntax& item) {
  CollectLifetimes collect;
  // No hook opens a walk of its own, so the walk cannot be refused.
  if (!collect.visit(item).ok()) internal_error(kUnreachable);
  if (!some_begins_with(collect.lifetimes, name)) return name;
  syntax::TextBuilder lengthened;
  lengthened.append(name);
  do {
    lengthened.append('_');
  } while (some_begins_with(collect.lifetimes, lengthened.view()));
  return lengthened.view();
}

Syntax make_lifetime(std::string_view text, Span span) {
  syntax::SyntaxList children;
  children.push_back(Syntax::punct('\'', syntax::Spacing::Joint, span));
  children.push_back(Syntax::token(TokenTree::ident(text.substr(1), span)));
  return Syntax::node(SyntaxKind::Lifetime, std::move(children));
}

void insert_lifetime(Syntax& generics, Syntax lifetime) {
  syntax::ast::GenericsMut(generics).push_front(
      Syntax::node(SyntaxKind::LifetimeParam, std::move(lifetime)), Span::call_site());
}

Syntax insert_lifetime_and_bound(Syntax& generics, Syntax lifetime, const Syntax& type_generics,
                                 const TokenTree& orig_ident) {
  insert_lifetime(generics, lifetime);
  syntax::SyntaxList predicate;
  predicate.push_back(syntax::item_type(orig_ident, type_generics));
  predicate.push_back(Syntax::punct(':', syntax::Spacing::Alone, Span::call_site()));
  predicate.push_back(Syntax::node(SyntaxKind::Bounds, std::move(lifetime)));
  return Syntax::node(SyntaxKind::TypePredicate, std::move(predicate));
}

}  // namespace holdfast
