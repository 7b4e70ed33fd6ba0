/*
 * Makes tokens, changes them and prints them. The factories fill a plain record whose text lies in
 * the arena or in a static table and whose group contents are a view of arena tokens. Setters that
 * change a token's own span or spacing also drop its origin. Printing is a pair of append
 * functions that call each other, one for a single tree and one for a stream.
 */
#include "syntax/token.hpp"

#include <utility>

#include "syntax/text.hpp"

namespace holdfast::syntax {

namespace {

// Every punctuation token's text: one character of this table.
constexpr struct PunctChars {
  // Indexed by character code, so a punct's text is a one-character view into static storage and
  // needs no arena space.
  char chars[256];
  constexpr PunctChars() : chars() {
    for (int i = 0; i < 256; ++i) chars[i] = static_cast<char>(i);
  }
} kPunctChars;

}  // namespace

TokenTree TokenTree::ident(std::string_view text, Span span, bool raw) {
  TokenTree t;
  t.kind_ = TokenKind::Ident;
  t.text_ = current_arena().intern(text);
  t.raw_ = raw;
  t.span_ = t.open_ = t.close_ = span;
  return t;
}

TokenTree TokenTree::punct(char ch, Spacing spacing, Span span) {
  TokenTree t;
  t.kind_ = TokenKind::Punct;
  // The cast keeps the index within 0 to 255 where char is signed.
  t.text_ = std::string_view(&kPunctChars.chars[static_cast<unsigned char>(ch)], 1);
  t.spacing_ = spacing;
  t.span_ = t.open_ = t.close_ = span;
  return t;
}

TokenTree TokenTree::literal(std::string_view text, Span span) {
  TokenTree t;
  t.kind_ = TokenKind::Literal;
  t.text_ = current_arena().intern(text);
  t.span_ = t.open_ = t.close_ = span;
  return t;
}

TokenTree TokenTree::group(Delimiter delimiter, TokenStream stream, Span span) {
  return group(delimiter, std::move(stream), span, span, span);
}

TokenTree TokenTree::group(Delimiter delimiter, TokenStream stream, Span span, Span open,
                           Span close) {
  TokenTree t;
  t.kind_ = TokenKind::Group;
  t.delimiter_ = delimiter;
  t.set_stream(std::move(stream));
  t.span_ = span;
  t.open_ = open;
  t.close_ = close;
  return t;
}

void TokenTree::set_span(Span span) {
  span_ = open_ = close_ = span;
  clear_origin();
}

void TokenTree::set_spacing(Spacing spacing) {
  // Setting the spacing a token already has keeps its origin.
  if (spacing_ != spacing) {
    spacing_ = spacing;
    clear_origin();
  }
}

void TokenTree::set_stream(TokenStream stream) {
  // Marked shared, the tokens are never changed in place by the vector they came from.
  stream.share();
  // Only a pointer and a size are kept, so the tokens must stay unchanged after the vector is
  // gone; share() has to come first.
  stream_ = TokenSpan(stream);
}

std::string_view open_text(Delimiter d) {
  switch (d) {
    case Delimiter::Parenthesis: return "(";
    case Delimiter::Brace: return "{";
    case Delimiter::Bracket: return "[";
    case Delimiter::None: return "«";
  }
  return "";
}

std::string_view close_text(Delimiter d) {
  switch (d) {
    case Delimiter::Parenthesis: return ")";
    case Delimiter::Brace: return "}";
    case Delimiter::Bracket: return "]";
    case Delimiter::None: return "»";
  }
  return "";
}

namespace {

void append(TextBuilder& out, TokenSpan stream);

void append(TextBuilder& out, const TokenTree& tree) {
  switch (tree.kind()) {
    case TokenKind::Group:
      out.append(open_text(tree.delimiter()));
      append(out, tree.stream());
      out.append(close_text(tree.delimiter()));
      return;
    case TokenKind::Ident:
      if (tree.raw()) out.append("r#");
      out.append(tree.text());
      return;
    case TokenKind::Punct:
    case TokenKind::Literal: out.append(tree.text()); return;
  }
}

void append(TextBuilder& out, TokenSpan stream) {
  for (std::size_t i = 0; i < stream.size(); ++i) {
    append(out, stream[i]);
    // A joint punct gets no space after it: `-` joint, `>` alone and `T` print as `-> T`. No space
    // follows the last token, so a group's contents touch its closing delimiter.
    bool glued = stream[i].is_punct() && stream[i].joint();
    if (!glued && i + 1 < stream.size()) out.append(' ');
  }
}

}  // namespace

std::string_view TokenTree::to_string() const {
  TextBuilder out;
  append(out, *this);
  return out.view();
}

std::string_view to_string(TokenSpan stream) {
  TextBuilder out;
  append(out, stream);
  return out.view();
}

}  // namespace holdfast::syntax
