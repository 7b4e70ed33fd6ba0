// Token trees as bytes, for the coverage-guided fuzzer: most tokens are one byte, so that
// the fuzzer's byte mutations (insert, erase, copy a run) are token edits.
//
//   0x00-0x03  open a group: parenthesis, brace, bracket, none-delimited
//   0x04       close the innermost open group (ignored when none is open)
//   0x05 n t   identifier: the n bytes t when they are one, else mapped onto ASCII
//              identifier characters
//   0x06 n t   raw identifier (`r#t`), plain when rustc refuses `r#t`
//   0x07 n t   literal with the source text t, dropped unless all of t lexes as one
//              literal (or is `-` and a number literal)
//   0x08-0x33  punctuation: (byte - 0x08) / 2 picks the character, odd bytes are joint
//   0x34-0x7F  an identifier of a fixed table (keywords, common names)
//   0x80-0x9F  a literal of a fixed table
//   0xA0-0xA3  a lifetime of a fixed table (`'` joint with an identifier)
//   0xA4-0xFF  an identifier of the table again (byte modulo its size)
//
// Every byte string decodes to some token stream; groups still open at the end are closed.
// Groups nest at most as deep as the bridge accepts, as real input does. Spans are numbered
// in order, so that a misplaced token shows in a comparison.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "syntax/token.hpp"

namespace holdfast::fuzz {

syntax::TokenStream decode_tokens(const std::uint8_t* data, std::size_t size);

// The bytes that decode to `tokens` (spans aside). Texts longer than 255 bytes do not fit:
// such an identifier is cut short and such a literal becomes a table literal.
std::string encode_tokens(syntax::TokenSpan tokens);

}  // namespace holdfast::fuzz
