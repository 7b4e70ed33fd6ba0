// Rust text to tokens for the grammar tests, until the project's lexer is merged: enough
// of the lexical grammar for test fixtures (identifiers, lifetimes, literals, punctuation
// with its spacing, groups, comments). Token number i (1-based) gets span index i, and
// `positions[i - 1]` is its line and column, so tests can check where errors point.
#pragma once

#include <cctype>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "syntax/parse/parser.hpp"

namespace holdfast::syntax::testing {

struct Position {
  int line;
  int column;
};

struct Lexed {
  TokenStream tokens;
  std::vector<Position> positions;
};

class TestLexer {
 public:
  explicit TestLexer(std::string_view text) : text_(text) {}

  Lexed run() {
    Lexed out;
    positions_ = &out.positions;
    out.tokens = stream(0);
    return out;
  }

 private:
  static bool is_punct_char(char c) {
    return std::string_view("=<>!~+-*/%^&|@.,;:#$?'").find(c) != std::string_view::npos;
  }
  static bool is_ident_char(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_' ||
           static_cast<unsigned char>(c) >= 0x80;
  }
  char at(std::size_t i) const { return i < text_.size() ? text_[i] : '\0'; }

  Span next_span() {
    positions_->push_back({line_, int(pos_ - line_start_) + 1});
    return Span::from_index(std::uint32_t(positions_->size()));
  }

  void skip_space() {
    while (pos_ < text_.size()) {
      char c = text_[pos_];
      if (c == '\n') {
        ++pos_;
        ++line_;
        line_start_ = pos_;
      } else if (std::isspace(static_cast<unsigned char>(c))) {
        ++pos_;
      } else if (c == '/' && at(pos_ + 1) == '/') {
        while (pos_ < text_.size() && text_[pos_] != '\n') ++pos_;
      } else if (c == '/' && at(pos_ + 1) == '*') {
        pos_ += 2;
        while (pos_ < text_.size() && !(text_[pos_] == '*' && at(pos_ + 1) == '/')) {
          if (text_[pos_] == '\n') {
            ++line_;
            line_start_ = pos_ + 1;
          }
          ++pos_;
        }
        pos_ += 2;
      } else {
        return;
      }
    }
  }

  std::size_t quoted_end(std::size_t i, char quote) const {
    while (i < text_.size() && text_[i] != quote) i += text_[i] == '\\' ? 2 : 1;
    return i + 1;
  }

  // A literal starting at pos_, or 0 when there is none.
  std::size_t literal_end() const {
    std::size_t i = pos_;
    char c = at(i);
    if (std::isdigit(static_cast<unsigned char>(c))) {
      while (is_ident_char(at(i)) ||
             (at(i) == '.' && std::isdigit(static_cast<unsigned char>(at(i + 1))))) {
        ++i;
      }
      return i;
    }
    if (c == 'b' || c == 'c') ++i;
    if (at(i) == 'r' && (at(i + 1) == '"' || at(i + 1) == '#')) {
      std::size_t hashes = 0;
      ++i;
      while (at(i) == '#') ++hashes, ++i;
      if (at(i) != '"') return 0;
      std::string close = "\"" + std::string(hashes, '#');
      std::size_t end = text_.find(close, i + 1);
      return end == std::string_view::npos ? text_.size() : end + close.size();
    }
    if (at(i) == '"') return quoted_end(i + 1, '"');
    if (at(i) == '\'' && (at(i + 2) == '\'' || at(i + 1) == '\\')) return quoted_end(i + 1, '\'');
    return 0;
  }

  TokenStream stream(char close) {
    TokenStream out;
    for (;;) {
      skip_space();
      if (pos_ >= text_.size()) return out;
      char c = text_[pos_];
      if (c == close) {
        close_span_ = next_span();
        ++pos_;
        return out;
      }
      if (c == '(' || c == '[' || c == '{') {
        Span open = next_span();
        ++pos_;
        char end = c == '(' ? ')' : c == '[' ? ']' : '}';
        Delimiter d = c == '(' ? Delimiter::Parenthesis
                      : c == '[' ? Delimiter::Bracket
                                 : Delimiter::Brace;
        close_span_ = Span::call_site();
        TokenStream inner = stream(end);
        out.push_back(TokenTree::group(d, std::move(inner), open, open, close_span_));
        continue;
      }
      if (std::size_t end = literal_end()) {
        Span span = next_span();
        out.push_back(TokenTree::literal(std::string(text_.substr(pos_, end - pos_)), span));
        pos_ = end;
        continue;
      }
      if (is_ident_char(c)) {
        Span span = next_span();
        bool raw = c == 'r' && at(pos_ + 1) == '#' && is_ident_char(at(pos_ + 2));
        if (raw) pos_ += 2;
        std::size_t start = pos_;
        while (is_ident_char(at(pos_))) ++pos_;
        out.push_back(TokenTree::ident(std::string(text_.substr(start, pos_ - start)), span, raw));
        continue;
      }
      Span span = next_span();
      ++pos_;
      bool joint = c == '\'' || is_punct_char(at(pos_));
      out.push_back(TokenTree::punct(c, joint ? Spacing::Joint : Spacing::Alone, span));
    }
  }

  std::string_view text_;
  std::size_t pos_ = 0;
  int line_ = 1;
  std::size_t line_start_ = 0;
  std::vector<Position>* positions_ = nullptr;
  Span close_span_;
};

inline Lexed lex(std::string_view text) { return TestLexer(text).run(); }

// Wraps tokens in a none-delimited group, as a macro_rules fragment arrives.
inline TokenTree none_group(TokenStream tokens) {
  return TokenTree::group(Delimiter::None, std::move(tokens), Span::call_site());
}

// Parses all of `lexed` with `parse`, failing on leftover tokens.
template <class F>
Result<Syntax> parse_all(const Lexed& lexed, F&& parse) {
  Parser p(lexed.tokens);
  HF_TRY(Syntax tree, parse(p));
  HF_CHECK(p.expect_end());
  return tree;
}

// The error's first message as `line:column: text`.
inline std::string located_message(const Lexed& lexed, const Error& error) {
  const ErrorMessage& m = error.messages().front();
  std::uint32_t index = m.start.location;
  if (index == 0 || index > lexed.positions.size()) return "end: " + m.text;
  const Position& at = lexed.positions[index - 1];
  return std::to_string(at.line) + ":" + std::to_string(at.column) + ": " + m.text;
}

// Parses `text` completely and returns the debug tree, or the located error.
template <class F>
std::string tree_or_error(std::string_view text, F&& parse) {
  Lexed lexed = lex(text);
  auto result = parse_all(lexed, parse);
  if (!result.ok()) return "error " + located_message(lexed, result.error());
  EXPECT_EQ(to_string(print(result.value())), to_string(lexed.tokens)) << text;
  return debug_tree(result.value());
}

}  // namespace holdfast::syntax::testing
