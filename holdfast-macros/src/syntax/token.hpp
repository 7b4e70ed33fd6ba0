// The token model: what the compiler hands a procedural macro, as plain C++ values.
//
// A token tree is a group, an identifier, a punctuation character or a literal, each with
// a span. Spans never leave the Rust side: C++ sees them as numbers (see span.hpp).
// Tokens are records of the current expansion's arena (see arena.hpp): their text and a
// group's contents live there, so a token has nothing to destroy.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <type_traits>

#include "syntax/arena.hpp"
#include "syntax/span.hpp"

namespace holdfast::syntax {

enum class TokenKind : std::uint8_t { Group, Ident, Punct, Literal };
enum class Delimiter : std::uint8_t { Parenthesis, Brace, Bracket, None };
enum class Spacing : std::uint8_t { Alone, Joint };

class TokenTree;
// Streams share their tokens when copied (see ArenaVec): interpolating a stream, or a group,
// into generated code costs one record per token of its top level.
using TokenStream = ArenaVec<TokenTree, true>;

// Tokens to read: a stream's, or a group's contents. A group's contents never change once
// the group is made (a changed group is a new one), so a token is a plain record that is
// copied byte for byte, and a view of a group's contents stays valid as long as the arena.
// A view of a stream is valid until the stream changes.
class TokenSpan {
 public:
  TokenSpan() = default;
  TokenSpan(const TokenTree* data, std::size_t size)
      : data_(data), size_(static_cast<std::uint32_t>(size)) {}
  TokenSpan(const TokenStream& stream);  // NOLINT: every stream is readable as a span

  const TokenTree* data() const { return data_; }
  const TokenTree* begin() const { return data_; }
  const TokenTree* end() const;
  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  const TokenTree& operator[](std::size_t i) const;
  const TokenTree& at(std::size_t i) const;  // checked whatever the build
  const TokenTree& front() const { return (*this)[0]; }
  const TokenTree& back() const { return (*this)[size_ - 1]; }

 private:
  const TokenTree* data_ = nullptr;
  std::uint32_t size_ = 0;
};

// Input trees are numbered in preorder by the bridge. A tree that still carries its number
// (its origin) is re-emitted as the compiler's own object, so anything that changes a tree
// must drop the origin; the setters below do.
inline constexpr std::uint32_t kNoOrigin = 0xFFFFFFFFu;

class TokenTree {
 public:
  // The text is copied into the current arena.
  static TokenTree ident(std::string_view text, Span span, bool raw = false);
  static TokenTree punct(char ch, Spacing spacing, Span span);
  static TokenTree literal(std::string_view text, Span span);
  // A group made by C++ gets one span for itself and both delimiters. The group takes the
  // stream's tokens as they are, for good: they are not changed again (see TokenSpan).
  static TokenTree group(Delimiter delimiter, TokenStream stream, Span span);
  static TokenTree group(Delimiter delimiter, TokenStream stream, Span span, Span open, Span close);

  TokenKind kind() const { return kind_; }
  bool is_group() const { return kind_ == TokenKind::Group; }
  bool is_group(Delimiter d) const { return is_group() && delimiter_ == d; }
  bool is_ident() const { return kind_ == TokenKind::Ident; }
  // A plain (not raw) identifier with this text: how keywords are recognised.
  bool is_ident(std::string_view text) const { return is_ident() && !raw_ && text_ == text; }
  bool is_punct() const { return kind_ == TokenKind::Punct; }
  bool is_punct(char ch) const { return is_punct() && text_[0] == ch; }
  bool is_literal() const { return kind_ == TokenKind::Literal; }

  // Identifier text without any `r#`, literal source text, or the punctuation character.
  std::string_view text() const { return text_; }
  char punct_char() const { return text_[0]; }
  bool raw() const { return raw_; }
  Spacing spacing() const { return spacing_; }
  bool joint() const { return spacing_ == Spacing::Joint; }
  Delimiter delimiter() const { return delimiter_; }

  Span span() const { return span_; }
  Span span_open() const { return open_; }
  Span span_close() const { return close_; }

  const TokenSpan& stream() const { return stream_; }
  // Gives a group other contents (taken as `group` takes them). Allowed whatever the
  // origin: a group is only re-emitted by origin when its children still are exactly the
  // input's (the encoder checks).
  void set_stream(TokenStream stream);

  // Sets the span (for a group: its own and both delimiters', like `Group::set_span`).
  void set_span(Span span);
  void set_spacing(Spacing spacing);

  std::uint32_t origin() const { return origin_; }
  // One past the preorder number of the last tree inside this one.
  std::uint32_t origin_end() const { return origin_end_; }
  void set_origin(std::uint32_t begin, std::uint32_t end) {
    origin_ = begin;
    origin_end_ = end;
  }
  void clear_origin() { origin_ = origin_end_ = kNoOrigin; }

  // The token as Rust source: `r#ident`, `'` and so on; a group prints its delimiters and
  // contents. Used for messages and test output.
  std::string_view to_string() const;

 private:
  TokenTree() = default;

  TokenKind kind_ = TokenKind::Punct;
  bool raw_ = false;
  Spacing spacing_ = Spacing::Alone;
  Delimiter delimiter_ = Delimiter::None;
  Span span_;
  Span open_;
  Span close_;
  std::uint32_t origin_ = kNoOrigin;
  std::uint32_t origin_end_ = kNoOrigin;
  std::string_view text_;
  TokenSpan stream_;
};

static_assert(std::is_trivially_copyable_v<TokenTree>, "tokens are copied byte for byte");

inline TokenSpan::TokenSpan(const TokenStream& stream)
    : data_(stream.data()), size_(static_cast<std::uint32_t>(stream.size())) {}

inline const TokenTree* TokenSpan::end() const { return data_ + size_; }

inline const TokenTree& TokenSpan::at(std::size_t i) const {
  if (i >= size_) arena_index_out_of_range(i, size_);
  return data_[i];
}

inline const TokenTree& TokenSpan::operator[](std::size_t i) const {
#ifdef HF_ARENA_CHECK_INDEX
  if (i >= size_) arena_index_out_of_range(i, size_);
#endif
  return data_[i];
}

// Tokens as Rust source text, separated by single spaces except after joint punctuation.
// A none-delimited group prints its contents between `«` and `»`, so that tests see it.
std::string_view to_string(TokenSpan stream);

// Opening and closing characters of a delimiter ("" for none).
std::string_view open_text(Delimiter d);
std::string_view close_text(Delimiter d);

}  // namespace holdfast::syntax
