#include "syntax/parse_pieces.hpp"

#include <utility>

#include "syntax/parse.hpp"

namespace holdfast::syntax {

namespace {

// All of `tokens` parsed by `parse`.
template <class F>
Result<Syntax> parse_whole(TokenSpan tokens, F&& parse) {
  Parser p(tokens);
  HF_TRY(Syntax piece, parse(p));
  HF_CHECK(p.expect_end());
  return piece;
}

// One meta item, the tokens up to a top-level comma: parsed as the contents of an
// attribute, so that attributes and meta lists share one grammar. `end` is where an error
// about the end of the item points (its comma, or the end of the list).
Result<Syntax> parse_meta_item(TokenSpan tokens, Span end) {
  Parser p(tokens, end);
  return parse_attribute_contents(p);
}

}  // namespace

Result<Syntax> parse_type_tokens(TokenSpan tokens) { return parse_whole(tokens, parse_type); }

Result<Syntax> parse_path_tokens(TokenSpan tokens) {
  return parse_whole(tokens, [](Parser& p) { return parse_path(p, PathStyle::Type); });
}

Result<Syntax> parse_expr_tokens(TokenSpan tokens) { return parse_whole(tokens, parse_expr); }

Result<Syntax> parse_pattern_tokens(TokenSpan tokens) { return parse_whole(tokens, parse_pattern); }

Result<Syntax> parse_attribute_tokens(TokenSpan tokens) {
  return parse_whole(tokens, [](Parser& p) { return parse_attribute(p, false); });
}

Result<Syntax> parse_fn_param_tokens(TokenSpan tokens) {
  return parse_whole(tokens, parse_fn_param);
}

Result<Syntax> parse_generics_tokens(TokenSpan tokens) {
  return parse_whole(tokens, parse_generics);
}

Result<Syntax> parse_generic_param_tokens(TokenSpan tokens) {
  return parse_whole(tokens, parse_generic_param);
}

Result<Syntax> parse_where_clause_tokens(TokenSpan tokens) {
  return parse_whole(tokens, parse_where_clause);
}

Result<Syntax> parse_where_predicate_tokens(TokenSpan tokens) {
  return parse_whole(tokens, parse_where_predicate);
}

Result<Syntax> parse_stmt_tokens(TokenSpan tokens) { return parse_whole(tokens, parse_stmt); }

Result<Syntax> parse_item_tokens(TokenSpan tokens) { return parse_whole(tokens, parse_item); }

Result<SyntaxList> parse_meta_list(TokenSpan tokens) {
  SyntaxList out;
  TokenStream item;
  for (const TokenTree& t : tokens) {
    if (!t.is_punct(',')) {
      item.push_back(t);
      continue;
    }
    HF_TRY(Syntax meta, parse_meta_item(item, t.span()));
    out.push_back(std::move(meta));
    out.push_back(Syntax::token(t));
    item.clear();
  }
  if (!item.empty()) {
    HF_TRY(Syntax meta, parse_meta_item(item, Span::call_site()));
    out.push_back(std::move(meta));
  }
  return out;
}

}  // namespace holdfast::syntax
