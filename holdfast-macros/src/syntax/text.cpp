/*
 * Formats numbers and joins text pieces, with the joined characters stored in the current arena.
 */
#include "syntax/text.hpp"

namespace holdfast::syntax {

void TextPiece::put_decimal(unsigned long long n, bool negative) {
  char reversed[24];
  std::size_t count = 0;
  // Digits come out lowest first, 305 as `5`, `0`, `3`, and are then copied backwards. The body
  // runs once even for 0, which gives "0".
  do {
    reversed[count++] = static_cast<char>('0' + n % 10);
    n /= 10;
  } while (n != 0);
  if (negative) digits_[length_++] = '-';
  while (count != 0) digits_[length_++] = reversed[--count];
}

TextBuilder& TextBuilder::append(TextPiece piece) {
  const std::string_view text = piece.view();
  chars_.insert(chars_.end(), text.data(), text.data() + text.size());
  return *this;
}

TextBuilder& TextBuilder::append(std::initializer_list<TextPiece> pieces) {
  for (const TextPiece& piece : pieces) append(piece);
  return *this;
}

std::string_view cat(std::initializer_list<TextPiece> pieces) {
  std::size_t length = 0;
  // Measuring first lets the text be built in a single allocation; when all pieces are empty
  // nothing is allocated.
  for (const TextPiece& piece : pieces) length += piece.view().size();
  if (length == 0) return {};
  char* out = static_cast<char*>(current_arena().allocate(length));
  std::string_view result(out, length);
  for (const TextPiece& piece : pieces) {
    const std::string_view text = piece.view();
    if (!text.empty()) std::memcpy(out, text.data(), text.size());
    out += text.size();
  }
  return result;
}

}  // namespace holdfast::syntax
