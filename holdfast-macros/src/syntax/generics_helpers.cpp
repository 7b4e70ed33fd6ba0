#include "syntax/generics_helpers.hpp"

#include <utility>

#include "syntax/parse/generics.hpp"
#include "syntax/parse/macros.hpp"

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
  const Syntax& name = generic_param_name(param);
  if (param.is(SyntaxKind::LifetimeParam)) return name;
  Syntax segment = Syntax::node(SyntaxKind::PathSegment, name.children().front());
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

bool ends_open(const Syntax& where) {
  const Syntax& last = where.children().back();
  return last.is_ident("where") || last.is_punct(',');
}

std::vector<const Syntax*> params_of_kind(const Syntax& generics, SyntaxKind kind) {
  std::vector<const Syntax*> out;
  for (const Syntax* param : generic_params(generics)) {
    if (param->is(kind)) out.push_back(param);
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

void make_where_clause(Syntax& where, Span span) {
  if (!where.children().empty()) return;
  where.children_mut().push_back(Syntax::token(TokenTree::ident("where", span)));
}

void append_where_predicate(Syntax& where, Syntax predicate, Span span) {
  make_where_clause(where, span);
  if (!ends_open(where)) {
    where.children_mut().push_back(Syntax::token(TokenTree::punct(',', Spacing::Alone, span)));
  }
  where.children_mut().push_back(std::move(predicate));
}

Result<void> append_where_predicate(Syntax& where, const TokenStream& predicate, Span span) {
  Parser p(predicate);
  HF_TRY(Syntax parsed, parse_where_predicate(p));
  HF_CHECK(p.expect_end());
  append_where_predicate(where, std::move(parsed), span);
  return {};
}

std::vector<const Syntax*> lifetime_params(const Syntax& generics) {
  return params_of_kind(generics, SyntaxKind::LifetimeParam);
}

std::vector<const Syntax*> type_params(const Syntax& generics) {
  return params_of_kind(generics, SyntaxKind::TypeParam);
}

std::vector<const Syntax*> const_params(const Syntax& generics) {
  return params_of_kind(generics, SyntaxKind::ConstParam);
}

}  // namespace holdfast::syntax
