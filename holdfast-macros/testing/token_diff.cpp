/*
 * Walks two token streams in step, depth first, and stops at the first place where they part. Two
 * groups are compared by their own properties before their contents, and the reported span comes
 * from the expected side where it has a token.
 */
#include "testing/token_diff.hpp"

namespace holdfast::testing {

using syntax::Span;
using syntax::TokenSpan;
using syntax::TokenStream;
using syntax::TokenTree;

namespace {

std::string describe(const TokenTree& t) {
  if (!t.is_group()) return "`" + std::string(t.to_string()) + "`";
  return "`" + std::string(syntax::open_text(t.delimiter())) + "...`";
}

std::optional<std::string> leaf_difference(const TokenTree& e, const TokenTree& a) {
  if (e.kind() != a.kind() || e.text() != a.text() || e.raw() != a.raw() ||
      (e.is_group() && e.delimiter() != a.delimiter())) {
    return "expected " + describe(e) + ", found " + describe(a);
  }
  // Both tokens are of the same kind by now, so testing `e` alone is enough.
  if (e.is_punct() && e.spacing() != a.spacing()) {
    return "spacing of " + describe(e) + " differs";
  }
  if (e.span() != a.span() || e.span_open() != a.span_open() || e.span_close() != a.span_close()) {
    return "span of " + describe(e) + " differs";
  }
  return std::nullopt;
}

std::optional<TokenDifference> compare(TokenSpan e, TokenSpan a, Span end) {
  for (std::size_t i = 0; i < e.size(); ++i) {
    if (i >= a.size()) return TokenDifference{e[i].span(), "output ends before " + describe(e[i])};
    if (auto what = leaf_difference(e[i], a[i])) return TokenDifference{e[i].span(), *what};
    if (e[i].is_group()) {
      // Extra tokens inside a group are reported at its closing span, having no expected
      // counterpart.
      if (auto d = compare(e[i].stream(), a[i].stream(), e[i].span_close())) return d;
    }
  }
  if (a.size() > e.size()) {
    // For expected `a` and actual `a b`, the loop matches the first pair and index 1, the `b`, is
    // reported.
    return TokenDifference{end, "unexpected " + describe(a[e.size()]) + " at the end"};
  }
  return std::nullopt;
}

}  // namespace

std::optional<TokenDifference> first_difference(TokenSpan expected, TokenSpan actual) {
  return compare(expected, actual, Span::call_site());
}

}  // namespace holdfast::testing
