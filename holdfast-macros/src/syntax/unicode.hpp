// The few Unicode facts the lexer needs, from generated range tables (unicode_*.def,
// written by tools/gen_unicode_tables.py).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace holdfast::syntax::unicode {

bool is_xid_start(char32_t c);
bool is_xid_continue(char32_t c);
// Whether `char::escape_debug` writes `c` as `\u{..}`: grapheme extenders and what Rust
// does not consider printable.
bool needs_debug_escape(char32_t c);

// Offset of the first byte that is not part of well-formed UTF-8, or npos.
std::size_t find_invalid_utf8(std::string_view text);

struct Decoded {
  char32_t code_point;
  std::size_t length;  // bytes
};
// Decodes the character at `offset` of text known to be well-formed UTF-8.
Decoded decode_utf8(std::string_view text, std::size_t offset);

}  // namespace holdfast::syntax::unicode
