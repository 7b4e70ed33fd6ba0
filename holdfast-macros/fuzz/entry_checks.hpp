// What the entry fuzz targets check: input streams go through `holdfast_expand`, the C
// entry the Rust shim calls, encoded as the shim encodes them; the output is decoded as the
// shim decodes it. Whatever would make the shim panic (a malformed record, a wrong version,
// a reference to an input tree that does not exist or was moved already, a span number
// that names no input tree, a token `proc_macro` refuses) is a failed check, as is an
// internal error, a compile error without a message, and an output the compiler would not
// take as items. A failed check prints what failed and aborts.
//
// Input bytes: for the two attributes, the argument stream's token bytes (token_bytes.hpp),
// the separator byte kArgumentsEnd, then the item's; without the separator the arguments
// are empty. The derive reads all the bytes as the item.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "syntax/token.hpp"

namespace holdfast::fuzz {

// 0xFF is an identifier of the table in token bytes, never one that encode_tokens writes,
// nor a byte of UTF-8 text, so a seed's arguments and item never contain it.
inline constexpr std::uint8_t kArgumentsEnd = 0xFF;

enum class Entry : std::uint32_t { Holdfast = 0, PinnedDrop = 1, Derive = 2 };

struct EntryInput {
  syntax::TokenStream args;  // empty for the derive
  syntax::TokenStream item;
};

EntryInput split_entry_input(Entry entry, const std::uint8_t* data, std::size_t size);

// Bytes that split into these streams (the derive's: the item's bytes).
std::string entry_input_bytes(Entry entry, syntax::TokenSpan args, syntax::TokenSpan item);

// Runs the entry and every check; for `#[holdfast]`, the derive then runs on its output.
void check_entry(Entry entry, const EntryInput& input);

// The expansion as the compiler would receive it, after the checks; for `#[holdfast]` also
// the derive's input made from it (empty when the attribute answered with errors).
struct Expansion {
  syntax::TokenStream output;
  bool failed = false;  // compile errors
  syntax::TokenStream derive_input;
};
Expansion expand_checked(Entry entry, const EntryInput& input);

}  // namespace holdfast::fuzz
