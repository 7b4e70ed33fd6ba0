#include "testing/unicode.hpp"

#include <algorithm>

namespace holdfast::syntax::unicode {
namespace {

struct CodeRange {
  char32_t first;
  char32_t last;
};

constexpr CodeRange kXidStart[] = {
#include "testing/unicode_xid_start.def"
};
constexpr CodeRange kXidContinue[] = {
#include "testing/unicode_xid_continue.def"
};
constexpr CodeRange kDebugEscape[] = {
#include "testing/unicode_debug_escape.def"
};

template <std::size_t N>
bool in_table(const CodeRange (&table)[N], char32_t c) {
  const CodeRange* it =
      std::upper_bound(table, table + N, c,
                       [](char32_t value, const CodeRange& range) { return value < range.first; });
  return it != table && c <= it[-1].last;
}

bool is_continuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

// Length of the well-formed sequence at `offset`, 0 if there is none (RFC 3629: no
// overlong forms, no surrogates, nothing above U+10FFFF).
std::size_t valid_sequence_length(std::string_view text, std::size_t offset) {
  auto at = [&](std::size_t i) -> unsigned {
    return offset + i < text.size() ? static_cast<unsigned char>(text[offset + i]) : 0u;
  };
  unsigned lead = at(0);
  if (lead < 0x80) return 1;
  std::size_t length;
  unsigned low = 0x80, high = 0xBF;  // allowed range of the second byte
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return 0;
  }
  if (at(1) < low || at(1) > high) return 0;
  for (std::size_t i = 2; i < length; ++i)
    if (!is_continuation(static_cast<unsigned char>(at(i))) || offset + i >= text.size()) return 0;
  return length;
}

}  // namespace

bool is_xid_start(char32_t c) { return in_table(kXidStart, c); }
bool is_xid_continue(char32_t c) { return in_table(kXidContinue, c); }
bool needs_debug_escape(char32_t c) { return in_table(kDebugEscape, c); }

std::size_t find_invalid_utf8(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size()) {
    if (static_cast<unsigned char>(text[i]) < 0x80) {
      ++i;
      continue;
    }
    std::size_t length = valid_sequence_length(text, i);
    if (length == 0) return i;
    i += length;
  }
  return std::string_view::npos;
}

Decoded decode_utf8(std::string_view text, std::size_t offset) {
  // Bounded: an offset at the end, inside a sequence or before a cut or ill-formed one is
  // one byte that is not a character, never a read past the text.
  std::size_t length = offset < text.size() ? valid_sequence_length(text, offset) : 0;
  if (length == 0) return {kNotACharacter, offset < text.size() ? 1u : 0u};
  auto byte = [&](std::size_t i) {
    return static_cast<char32_t>(static_cast<unsigned char>(text[offset + i]));
  };
  char32_t lead = byte(0);
  switch (length) {
    case 1: return {lead, 1};
    case 2: return {((lead & 0x1F) << 6) | (byte(1) & 0x3F), 2};
    case 3: return {((lead & 0x0F) << 12) | ((byte(1) & 0x3F) << 6) | (byte(2) & 0x3F), 3};
    default:
      return {((lead & 0x07) << 18) | ((byte(1) & 0x3F) << 12) | ((byte(2) & 0x3F) << 6) |
                  (byte(3) & 0x3F),
              4};
  }
}

}  // namespace holdfast::syntax::unicode
