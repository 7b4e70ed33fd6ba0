// The parse cursor that every grammar function works on.
//
// A Parser walks the token trees of one stream (the input, or the contents of one group)
// and hands the tokens it consumes to the caller as tree elements. It is cheap to copy:
// a copy is a fork for looking ahead, and assigning the fork back commits it.
//
// The parsers of one parse (the top-level one, its copies, the parsers of the groups
// entered from them) share a ParseContext, which lives in the current arena (see
// arena.hpp), so any of them may outlive the one it was made from, be moved or be stored
// for as long as the arena lives. What they borrow is the token stream: it must outlive
// every parser that walks it.
#pragma once

#include <cstddef>
#include <string_view>
#include <utility>

#include "syntax/limits.hpp"
#include "syntax/result.hpp"
#include "syntax/text.hpp"
#include "syntax/token.hpp"
#include "syntax/tree.hpp"

namespace holdfast::syntax {

// What every parser of one parse shares: how deeply the grammar is nested right now, and
// how much work the parse has done.
struct ParseContext {
  int depth = 0;
  // Trees consumed (bumped, skipped or taken), by forks too: a look-ahead that parses a
  // subtree and then parses it again shows here.
  std::size_t tokens_consumed = 0;
};

class Parser {
 public:
  // Parses `stream` in a new parse context; `end_span` is where an error about the end of
  // input points (the closing delimiter of the enclosing group, the call site at the top).
  explicit Parser(TokenSpan stream, Span end_span = Span::call_site());
  // Copies share the parse context (the nesting depth) of the parser they were made from.
  // Moving copies too, so that a parser moved from stays usable.
  Parser(const Parser& other) = default;
  Parser& operator=(const Parser& other) = default;

  // --- looking ahead -----------------------------------------------------------------
  bool at_end() const { return pos_ >= stream_.size(); }
  // The tree `n` places ahead, or null past the end.
  const TokenTree* peek(std::size_t n = 0) const;
  // A plain identifier with this text (keywords are identifiers to the token model).
  bool peek_keyword(std::string_view keyword, std::size_t n = 0) const;
  // An identifier that is not a reserved keyword (raw identifiers always are), or one of
  // the keywords that edition 2015 left identifiers (`is_edition_keyword`).
  bool peek_ident(std::size_t n = 0) const;
  // An operator spelt by consecutive punctuation, each but the last joint to the next:
  // `peek_punct("::")`, `peek_punct("..=")`. A single char matches whatever its spacing.
  bool peek_punct(std::string_view op, std::size_t n = 0) const;
  bool peek_group(Delimiter delimiter, std::size_t n = 0) const;
  // A lifetime: `'` joint with an identifier, or a `$lt:lifetime` fragment, which arrives
  // as a none-delimited group holding exactly those two tokens.
  bool peek_lifetime(std::size_t n = 0) const { return lifetime_trees(n) != 0; }
  // The trees that the lifetime `n` places ahead spans: 2 written out, 1 as a fragment's
  // group, 0 when no lifetime is there. What follows a lifetime is this far past it.
  std::size_t lifetime_trees(std::size_t n = 0) const;
  // The span of the next token, or the end span.
  Span next_span() const;
  Span end_span() const { return end_span_; }

  // --- consuming ---------------------------------------------------------------------
  // The next tree as an element: a leaf, or a group whose contents are left unparsed.
  Syntax bump();
  void bump_into(SyntaxList& out) { out.push_back(bump()); }
  // Consumes the operator's characters into `out` when it is next.
  bool eat_punct(std::string_view op, SyntaxList& out);
  bool eat_keyword(std::string_view keyword, SyntaxList& out);
  Result<void> expect_punct(std::string_view op, SyntaxList& out);
  Result<void> expect_keyword(std::string_view keyword, SyntaxList& out);
  // An identifier that is not a keyword: "expected identifier" otherwise.
  Result<void> expect_ident(SyntaxList& out);
  // An identifier that declares a name: also not `_`, which the lexer gives as an
  // identifier but which names nothing.
  Result<void> expect_declared_ident(SyntaxList& out);
  // Every remaining tree as it came, origins kept.
  TokenStream take_rest();
  // Steps over the next tree without building an element for it.
  void skip() {
    ++pos_;
    ++context_->tokens_consumed;
  }
  // The trees consumed so far by all the parsers of this parse (see ParseContext).
  std::size_t tokens_consumed() const { return context_->tokens_consumed; }

  // --- groups ------------------------------------------------------------------------
  // A parser over the contents of `group`, sharing this parser's context.
  Parser enter(const TokenTree& group) const;
  // Parses the next tree, a group with this delimiter, by `contents(Parser&, SyntaxList&)`,
  // which must consume everything inside; returns the group element. Errors: "expected
  // `(`" (or `[`, `{`) when the next tree is something else; "unexpected token" at what
  // `contents` left over.
  template <class F>
  Result<Syntax> parse_group(Delimiter delimiter, F&& contents);

  // --- errors ------------------------------------------------------------------------
  // "expected X" at the next token, or "unexpected end of input, expected X" at the end.
  Error error_expected(std::string_view what) const;
  // "unexpected token" at the next token, or "unexpected end of input".
  Error error_unexpected() const;
  // Fails with "unexpected token" unless the input is used up.
  Result<void> expect_end() const;

  // --- nesting -----------------------------------------------------------------------
  // Counts one level of nesting in the parse context for as long as it lives; `ok()` is
  // false past the limit.
  class [[nodiscard]] Nesting {
   public:
    explicit Nesting(ParseContext* context) : context_(context) { ++context_->depth; }
    ~Nesting() { --context_->depth; }
    Nesting(const Nesting&) = delete;
    Nesting& operator=(const Nesting&) = delete;
    bool ok() const { return context_->depth <= kMaxNestingDepth; }

   private:
    ParseContext* context_;
  };
  Nesting nest() { return Nesting(context_); }
  Error error_too_deep() const;

 private:
  Parser(TokenSpan stream, Span end_span, ParseContext* context);

  ParseContext* context_;
  TokenSpan stream_;  // the stream must not change while it is parsed
  std::size_t pos_ = 0;
  Span end_span_;
};

// True for the strict and reserved keywords of edition 2018 and later (not `_`, not the
// weak keywords such as `union`).
bool is_keyword(std::string_view text);

// False for the names rustc refuses after `r#`.
bool can_be_raw(std::string_view name);

// `async`, `await`, `dyn` and `try`: keywords from edition 2018 on, identifiers in edition
// 2015. Tokens carry no edition, and rustc hands a macro one of these words as a plain
// identifier only from a 2015 crate, so the parser reads them as the keyword where the
// keyword's own form follows and as an identifier everywhere else.
bool is_edition_keyword(std::string_view text);

// Returns early with "input nested too deeply ..." when nesting passes the limit.
#define HF_NEST(parser)                                    \
  auto HF_CONCAT(hf_nesting_, __LINE__) = (parser).nest(); \
  if (!HF_CONCAT(hf_nesting_, __LINE__).ok()) return (parser).error_too_deep()

template <class F>
Result<Syntax> Parser::parse_group(Delimiter delimiter, F&& contents) {
  if (!peek_group(delimiter)) {
    return error_expected(cat({"`", open_text(delimiter), "`"}));
  }
  HF_NEST(*this);
  const TokenTree& group = *peek();
  Parser inner = enter(group);
  SyntaxList children;
  HF_CHECK(contents(inner, children));
  HF_CHECK(inner.expect_end());
  skip();
  return Syntax::group(group, std::move(children));
}

}  // namespace holdfast::syntax
