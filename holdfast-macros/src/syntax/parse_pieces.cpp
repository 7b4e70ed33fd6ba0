#include "syntax/parse_pieces.hpp"

#include <utility>

#include "syntax/ast/items.hpp"
#include "syntax/parse.hpp"

namespace holdfast::syntax {

namespace {

// All of `tokens` parsed by `parse`.
template <class F>
Result<Syntax> parse_whole(const TokenStream& tokens, F&& parse) {
  Parser p(tokens);
  HF_TRY(Syntax piece, parse(p));
  HF_CHECK(p.expect_end());
  return piece;
}

// `path`, `path(...)` (any delimiter) or `path = value`.
Result<Syntax> parse_meta_item(Parser& p) {
  SyntaxList meta;
  HF_TRY(Syntax path, parse_path(p, PathStyle::Attribute));
  meta.push_back(std::move(path));
  if (const TokenTree* next = p.peek();
      next && next->is_group() && next->delimiter() != Delimiter::None) {
    meta.push_back(Syntax::node(SyntaxKind::AttrArgs, p.bump()));
  } else if (p.peek_punct("=")) {
    SyntaxList value;
    p.bump_into(value);
    HF_TRY(Syntax expr, parse_expr(p));
    value.push_back(std::move(expr));
    meta.push_back(Syntax::node(SyntaxKind::AttrValue, std::move(value)));
  }
  return Syntax::node(SyntaxKind::AttrMeta, std::move(meta));
}

}  // namespace

Result<Syntax> parse_type_tokens(const TokenStream& tokens) {
  return parse_whole(tokens, parse_type);
}

Result<Syntax> parse_fn_param_tokens(const TokenStream& tokens) {
  Parser p(tokens);
  if (p.at_end()) return p.error_expected("parameter");
  // The function grammar owns parameters (receivers only parse there): the tokens are
  // parsed as the parameters of a declaration, whose one parameter is then taken out.
  Span at = Span::call_site();
  TokenStream decl{TokenTree::ident("fn", at), TokenTree::ident("__holdfast_param", at),
                   TokenTree::group(Delimiter::Parenthesis, tokens, at),
                   TokenTree::punct(';', Spacing::Alone, at)};
  HF_TRY(Syntax fn, parse_whole(decl, parse_item));
  ast::Fn view(fn);
  for (const Syntax& c : view.param_parens().children()) {
    if (c.is_punct(',')) return Error::at(c.token().span(), "unexpected token");
  }
  return view.params().first()->syntax();
}

Result<Syntax> parse_generics_tokens(const TokenStream& tokens) {
  return parse_whole(tokens, parse_generics);
}

Result<Syntax> parse_generic_param_tokens(const TokenStream& tokens) {
  Parser p(tokens);
  if (p.at_end()) return p.error_expected("generic parameter");
  Span at = Span::call_site();
  TokenStream list{TokenTree::punct('<', Spacing::Alone, at)};
  list.insert(list.end(), tokens.begin(), tokens.end());
  list.push_back(TokenTree::punct('>', Spacing::Alone, at));
  HF_TRY(Syntax generics, parse_whole(list, parse_generics));
  for (const Syntax& c : generics.children()) {
    if (c.is_punct(',')) return Error::at(c.token().span(), "unexpected token");
  }
  return ast::Generics(generics).params().first()->syntax();
}

Result<Syntax> parse_where_clause_tokens(const TokenStream& tokens) {
  return parse_whole(tokens, parse_where_clause);
}

Result<Syntax> parse_where_predicate_tokens(const TokenStream& tokens) {
  return parse_whole(tokens, parse_where_predicate);
}

Result<Syntax> parse_stmt_tokens(const TokenStream& tokens) {
  return parse_whole(tokens, parse_stmt);
}

Result<Syntax> parse_item_tokens(const TokenStream& tokens) {
  return parse_whole(tokens, parse_item);
}

Result<SyntaxList> parse_meta_list(const TokenStream& tokens) {
  Parser p(tokens);
  SyntaxList out;
  while (!p.at_end()) {
    HF_TRY(Syntax meta, parse_meta_item(p));
    out.push_back(std::move(meta));
    if (!p.at_end()) HF_CHECK(p.expect_punct(",", out));
  }
  return out;
}

}  // namespace holdfast::syntax
