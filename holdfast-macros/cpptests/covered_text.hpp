// Errors and spans of one-line Rust text shown as the source text they cover, so that a
// table of cases says which tokens an error underlines: `!Unpin`, `project = B`, and with
// `#2` when that text occurs more than once (the second occurrence here).
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "syntax/error.hpp"
#include "testing/lexer.hpp"

namespace holdfast::testing {

class CoveredText {
 public:
  explicit CoveredText(std::string_view text) : text_(text) {
    auto lexed = syntax::lex_source(text);
    if (!lexed.ok()) {
      ADD_FAILURE() << "fixture does not lex: " << text;
      return;
    }
    lexed_ = std::move(lexed).value();
    ends_.assign(lexed_.positions.size() + 1, 0);
    record_ends(lexed_.tokens);
  }

  const syntax::TokenStream& tokens() const { return lexed_.tokens; }

  // The text from the start of `start`'s token to the end of `end`'s; "call site" when
  // both are the call-site span.
  std::string covered(syntax::Span start, syntax::Span end) const {
    if (start.is_call_site() && end.is_call_site()) return "call site";
    std::size_t begin = offset_of(start);
    std::size_t stop = end.location < ends_.size() ? ends_[end.location] : 0;
    if (stop <= begin) return "?";
    return with_occurrence(text_.substr(begin, stop - begin), begin);
  }
  std::string covered(syntax::Span span) const { return covered(span, span); }

  // Each message as `text | covered`, one per line.
  std::string describe(const syntax::Error& error) const {
    std::string out;
    for (const syntax::ErrorMessage& m : error.messages()) {
      if (!out.empty()) out += "\n";
      out += std::string(m.text) + " | " + covered(m.start, m.end);
    }
    return out;
  }

 private:
  std::size_t offset_of(syntax::Span span) const {
    auto position = syntax::position_of(lexed_, span);
    if (!position || position->line != 1) {
      ADD_FAILURE() << "span outside the one-line fixture";
      return 0;
    }
    return position->column;
  }

  // Where each token ends: a group at its closing delimiter, a lifetime after its name.
  void record_ends(syntax::TokenSpan tokens) {
    for (const syntax::TokenTree& t : tokens) {
      std::size_t begin = offset_of(t.span());
      std::size_t end = begin + 1;
      if (t.is_group()) {
        record_ends(t.stream());
        end = offset_of(t.span_close()) + 1;
        ends_[t.span_close().location] = end;
      } else if (t.is_ident()) {
        end = begin + (t.raw() ? 2 : 0) + t.text().size() + (text_[begin] == '\'' ? 1 : 0);
      } else if (t.is_literal()) {
        end = begin + t.text().size();
      }
      ends_[t.span().location] = end;
    }
  }

  std::string with_occurrence(std::string_view covered, std::size_t begin) const {
    int before = 0;
    bool again = false;
    for (std::size_t at = text_.find(covered); at != std::string::npos;
         at = text_.find(covered, at + 1)) {
      if (!is_token_range(at, at + covered.size())) continue;
      if (at < begin) ++before;
      if (at != begin) again = true;
    }
    std::string out(covered);
    if (again) out += " #" + std::to_string(before + 1);
    return out;
  }

  bool is_token_range(std::size_t begin, std::size_t end) const {
    bool starts = false, ends = false;
    for (std::size_t i = 1; i < ends_.size(); ++i) {
      if (lexed_.positions[i - 1].column == begin) starts = true;
      if (ends_[i] == end) ends = true;
    }
    return starts && ends;
  }

  std::string text_;
  syntax::LexedSource lexed_;
  std::vector<std::size_t> ends_;
};

}  // namespace holdfast::testing
