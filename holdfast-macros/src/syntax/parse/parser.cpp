/*
 * Moves one position through a token stream and turns the trees it passes into elements for the
 * caller's list. Peeks read relative to that position and change nothing; `bump`, `skip` and
 * `take_rest` advance it and add to the count in the shared context. An `eat_*` that returns false
 * has consumed nothing, so the `expect_*` built on it reports its error at the very token that did
 * not match.
 */
#include "syntax/parse/parser.hpp"

#include <array>

#include "syntax/text.hpp"

namespace holdfast::syntax {

// The context is built in arena memory, so no parser owns or deletes it. An arena must be current
// when a parse starts.
Parser::Parser(TokenSpan stream, Span end_span)
    : Parser(stream, end_span,
             new (current_arena().allocate(sizeof(ParseContext))) ParseContext()) {}

Parser::Parser(TokenSpan stream, Span end_span, ParseContext* context)
    : context_(context), stream_(stream), end_span_(end_span) {}

const TokenTree* Parser::peek(std::size_t n) const {
  std::size_t i = pos_ + n;
  return i < stream_.size() ? &stream_[i] : nullptr;
}

bool Parser::peek_keyword(std::string_view keyword, std::size_t n) const {
  const TokenTree* t = peek(n);
  return t && t->is_ident(keyword);
}

bool Parser::peek_ident(std::size_t n) const {
  const TokenTree* t = peek(n);
  // A raw identifier skips the keyword table: `r#fn` passes, `fn` fails, and `dyn` passes as an
  // edition keyword. `_` is not in the table, so it passes too.
  return t && t->is_ident() &&
         (t->raw() || !is_keyword(t->text()) || is_edition_keyword(t->text()));
}

bool Parser::peek_punct(std::string_view op, std::size_t n) const {
  for (std::size_t i = 0; i < op.size(); ++i) {
    const TokenTree* t = peek(n + i);
    if (!t || !t->is_punct(op[i])) return false;
    // Only the characters before the last must be joint, so a prefix matches as well: `=` is found
    // at `==`, and `..` at `..=`. Callers that mean the shorter operator must rule out the longer
    // one.
    if (i + 1 < op.size() && !t->joint()) return false;
  }
  // An empty operator would otherwise match everywhere, even at the end of input.
  return !op.empty();
}

bool Parser::peek_group(Delimiter delimiter, std::size_t n) const {
  const TokenTree* t = peek(n);
  return t && t->is_group(delimiter);
}

namespace {

bool is_lifetime_pair(const TokenTree* quote, const TokenTree* name) {
  return quote && quote->is_punct('\'') && quote->joint() && name && name->is_ident();
}

// A `$lt:lifetime` fragment's group. A group holding only another such group is one too,
// looked through no deeper than the parser nests, so that a peek stays a bounded walk.
bool is_lifetime_group(const TokenTree& tree) {
  const TokenTree* t = &tree;
  for (int depth = 0; depth < kMaxNestingDepth && t->is_group(Delimiter::None); ++depth) {
    const TokenSpan& contents = t->stream();
    if (contents.size() == 2) return is_lifetime_pair(&contents[0], &contents[1]);
    if (contents.size() != 1) return false;
    t = &contents[0];
  }
  return false;
}

}  // namespace

std::size_t Parser::lifetime_trees(std::size_t n) const {
  const TokenTree* t = peek(n);
  if (!t) return 0;
  // A group with a visible delimiter fails the first loop test in `is_lifetime_group` and counts
  // as 0.
  if (t->is_group()) return is_lifetime_group(*t) ? 1 : 0;
  return is_lifetime_pair(t, peek(n + 1)) ? 2 : 0;
}

Span Parser::next_span() const {
  const TokenTree* t = peek();
  if (!t) return end_span_;
  return t->is_group() ? t->span_open() : t->span();
}

Syntax Parser::bump() {
  // There is no bounds check here, so the caller must have peeked a tree first.
  const TokenTree& t = stream_[pos_++];
  ++context_->tokens_consumed;
  return Syntax::opaque(t);
}

bool Parser::eat_punct(std::string_view op, SyntaxList& out) {
  if (!peek_punct(op)) return false;
  // Each character is a tree of its own, so `..=` appends three leaves.
  for (std::size_t i = 0; i < op.size(); ++i) bump_into(out);
  return true;
}

bool Parser::eat_keyword(std::string_view keyword, SyntaxList& out) {
  if (!peek_keyword(keyword)) return false;
  bump_into(out);
  return true;
}

Result<void> Parser::expect_punct(std::string_view op, SyntaxList& out) {
  if (eat_punct(op, out)) return {};
  return error_expected(cat({"`", op, "`"}));
}

Result<void> Parser::expect_keyword(std::string_view keyword, SyntaxList& out) {
  if (eat_keyword(keyword, out)) return {};
  return error_expected(cat({"`", keyword, "`"}));
}

Result<void> Parser::expect_ident(SyntaxList& out) {
  if (peek_ident()) {
    bump_into(out);
    return {};
  }
  const TokenTree* t = peek();
  if (t && t->is_ident()) {
    return Error::at(t->span(), cat({"expected identifier, found keyword `", t->text(), "`"}));
  }
  return error_expected("identifier");
}

Result<void> Parser::expect_declared_ident(SyntaxList& out) {
  // Tested first because `expect_ident` would accept `_`.
  if (peek_keyword("_")) {
    return Error::at(peek()->span(), "expected identifier, found reserved identifier `_`");
  }
  return expect_ident(out);
}

TokenStream Parser::take_rest() {
  // `skip` can move the position past the end. Clamping keeps the iterator range valid and stops
  // the unsigned subtraction below from wrapping.
  std::size_t from = pos_ < stream_.size() ? pos_ : stream_.size();
  TokenStream rest(stream_.begin() + static_cast<std::ptrdiff_t>(from), stream_.end());
  context_->tokens_consumed += stream_.size() - from;
  pos_ = stream_.size();
  return rest;
}

// This parser stays in front of the group; the caller still has to step over it, as `parse_group`
// does once the contents are parsed.
Parser Parser::enter(const TokenTree& group) const {
  return Parser(group.stream(), group.span_close(), context_);
}

Error Parser::error_expected(std::string_view what) const {
  if (at_end()) return Error::at(end_span_, cat({"unexpected end of input, expected ", what}));
  return Error::at(next_span(), cat({"expected ", what}));
}

Error Parser::error_unexpected() const {
  if (at_end()) return Error::at(end_span_, "unexpected end of input");
  return Error::at(next_span(), "unexpected token");
}

Result<void> Parser::expect_end() const {
  if (at_end()) return {};
  return error_unexpected();
}

Error Parser::error_too_deep() const { return Error::at(next_span(), nesting_limit_message()); }

bool can_be_raw(std::string_view name) {
  return name != "_" && name != "crate" && name != "self" && name != "super" && name != "Self";
}

bool is_keyword(std::string_view text) {
  // Sorted, for binary search.
  static constexpr std::array<std::string_view, 51> kKeywords = {
      "Self",  "abstract", "as",     "async",  "await",  "become",  "box",      "break",
      "const", "continue", "crate",  "do",     "dyn",    "else",    "enum",     "extern",
      "false", "final",    "fn",     "for",    "if",     "impl",    "in",       "let",
      "loop",  "macro",    "match",  "mod",    "move",   "mut",     "override", "priv",
      "pub",   "ref",      "return", "self",   "static", "struct",  "super",    "trait",
      "true",  "try",      "type",   "typeof", "unsafe", "unsized", "use",      "virtual",
      "where", "while",    "yield"};
  // Finds the first entry not less than `text`. For `if`, at index 20, the range [0, 51) narrows
  // to [0, 25), [13, 25), [20, 25), [20, 22), [20, 21) and then to 20. A word after `yield` ends
  // at 51, hence the bounds check before the last comparison.
  std::size_t low = 0, high = kKeywords.size();
  while (low < high) {
    const std::size_t mid = low + (high - low) / 2;
    if (kKeywords[mid] < text) {
      low = mid + 1;
    } else {
      high = mid;
    }
  }
  return low < kKeywords.size() && kKeywords[low] == text;
}

bool is_edition_keyword(std::string_view text) {
  return text == "async" || text == "await" || text == "dyn" || text == "try";
}

}  // namespace holdfast::syntax
