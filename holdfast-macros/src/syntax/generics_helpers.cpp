#include "syntax/generics_helpers.hpp"

#include <utility>

#include "syntax/ast/generics.hpp"
#include "syntax/internal_error.hpp"
#include "syntax/parse_pieces.hpp"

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
  TokenStream tokens{ident};
  print_to(type_generics, tokens);
  Result<Syntax> type = parse_type_tokens(tokens);
  // A name and parameter names always read as a type.
  if (!type.ok()) internal_error(kUnreachable);
  return std::move(type).value();
}

void make_where_clause(Syntax& where, Span span) {
  ast::WhereClauseMut(where).ensure_keyword(span);
}

void append_where_predicate(Syntax& where, Syntax predicate, Span span) {
  ast::WhereClauseMut(where).push_back(std::move(predicate), span);
}

Result<void> append_where_predicate(Syntax& where, const TokenStream& predicate, Span span) {
  HF_TRY(Syntax parsed, parse_where_predicate_tokens(predicate));
  append_where_predicate(where, std::move(parsed), span);
  return {};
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
