#include "syntax/generics_helpers.hpp"

#include <utility>

#include "syntax/ast/generics.hpp"

namespace holdfast::syntax {

namespace {

// The parameter without `= default` (and without the tokens after it).
Syntax without_default(const Syntax& param) {
  SyntaxList kept;
  for (const Syntax& c : param.children()) {
    if (c.is_punct('=')) break;
    kept.push_back(c);
  }
  return Syntax::node(param.kind(), std::move(kept));
}

// The parameter as a generic argument: the lifetime, or the name as a one-segment path.
Syntax as_argument(const Syntax& param) {
  ast::GenericParam view(param);
  if (auto lifetime = view.lifetime()) return lifetime->syntax();
  Syntax segment = Syntax::node(SyntaxKind::PathSegment, Syntax::token(view.ident()));
  return Syntax::node(SyntaxKind::TypePath, Syntax::node(SyntaxKind::Path, std::move(segment)));
}

// Rebuilds the `<` params `>` list with each parameter mapped by `map`, keeping the
// delimiters and commas of the original.
template <class F>
SyntaxList map_params(const Syntax& generics, F&& map) {
  SyntaxList out;
  for (const Syntax& c : generics.children()) {
    out.push_back(c.is_token() ? c : map(c));
  }
  return out;
}

syntax::ArenaVec<const Syntax*> params_of_kind(const Syntax& generics, SyntaxKind kind) {
  syntax::ArenaVec<const Syntax*> out;
  for (ast::GenericParam param : ast::Generics(generics).params()) {
    if (param.kind() == kind) out.push_back(&param.syntax());
  }
  return out;
}

}  // namespace

SplitGenerics split_for_impl(const Syntax& generics, const Syntax& where) {
  return SplitGenerics{
      Syntax::node(SyntaxKind::Generics, map_params(generics, without_default)),
      Syntax::node(SyntaxKind::GenericArgs, map_params(generics, as_argument)),
      where,
  };
}

Syntax item_type(const TokenTree& ident, const Syntax& type_generics) {
  SyntaxList segment;
  segment.push_back(Syntax::token(ident));
  // The parser gives `Item` no GenericArgs at all; consumers that look for arguments (the
  // turbofish of `Self` rewriting) must find the same tree here.
  if (!type_generics.children().empty()) segment.push_back(type_generics);
  Syntax path =
      Syntax::node(SyntaxKind::Path, Syntax::node(SyntaxKind::PathSegment, std::move(segment)));
  return Syntax::node(SyntaxKind::TypePath, std::move(path));
}

void make_where_clause(Syntax& where, Span span) {
  ast::WhereClauseMut(where).ensure_keyword(span);
}

void append_where_predicate(Syntax& where, Syntax predicate, Span span) {
  ast::WhereClauseMut(where).push_back(std::move(predicate), span);
}

WhereTokens::WhereTokens(const Syntax& where)
    : tokens_(print(where)),
      has_keyword_(!ast::WhereClause(where).is_empty()),
      ends_with_predicate_(!where.children().empty() &&
                           ast::WherePredicate::can_cast(where.children().back())) {}

void WhereTokens::append(TokenSpan predicate, Span span) {
  // The punctuation WhereClauseMut::push_back would add, so that both ways print alike.
  if (!has_keyword_) {
    tokens_.push_back(TokenTree::ident("where", span));
    has_keyword_ = true;
  } else if (ends_with_predicate_) {
    tokens_.push_back(TokenTree::punct(',', Spacing::Alone, span));
  }
  tokens_.insert(tokens_.end(), predicate.begin(), predicate.end());
  ends_with_predicate_ = true;
}

syntax::ArenaVec<const Syntax*> lifetime_params(const Syntax& generics) {
  return params_of_kind(generics, SyntaxKind::LifetimeParam);
}

syntax::ArenaVec<const Syntax*> type_params(const Syntax& generics) {
  return params_of_kind(generics, SyntaxKind::TypeParam);
}

syntax::ArenaVec<const Syntax*> const_params(const Syntax& generics) {
  return params_of_kind(generics, SyntaxKind::ConstParam);
}

}  // namespace holdfast::syntax
