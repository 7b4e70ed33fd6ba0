// The few Unicode facts the lexer needs, from generated range tables (unicode_*.def,
// written by tools/gen_unicode_tables.py).
#pragma once

#include <cstddef>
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
// What `decode_utf8` gives for bytes that are not a well-formed character: above U+10FFFF,
// so no table holds it and no lexer rule takes it.
constexpr char32_t kNotACharacter = 0x110000;
// Decodes the character at `offset`. Reads stay inside `text`: at the end, inside a
// sequence, or at a truncated or ill-formed one, the result is `kNotACharacter` with a
// length of one byte (none at the end), and the text's check (`find_invalid_utf8`)
// reports the error.
Decoded decode_utf8(std::string_view text, std::size_t offset);

}  // namespace holdfast::syntax::unicode
