// The C ABI between the Rust shim and the C++ core: one call per macro invocation.
//
// Nothing thrown in the core crosses it: every exception ends at the entry as status 1.
#pragma once

#include <cstddef>
#include <cstdint>

extern "C" {

// Bytes the core hands back. `owner` keeps them alive until it is passed to
// `holdfast_free_output`; it is null when there is nothing to free.
struct HoldfastOutput {
  const std::uint8_t* data;
  std::size_t length;
  void* owner;
};

// Expansion succeeded: the output is an output token buffer.
inline constexpr int kHoldfastOk = 0;
// An internal invariant broke: the output is the message (UTF-8) the Rust side panics with.
inline constexpr int kHoldfastInternalError = 1;

// The host's lexer, for the core's templates (see syntax/quote.hpp): lexes `length` bytes of
// UTF-8 Rust text at `text` into an input token buffer of one stream, sets `*tokens` and
// `*tokens_length` to it and returns kHoldfastOk; returns anything else for text that does
// not lex. The bytes stay the host's, valid until the next call with the same context.
typedef int (*HoldfastLex)(void* context, const std::uint8_t* text, std::size_t length,
                           const std::uint8_t** tokens, std::size_t* tokens_length);

struct HoldfastLexer {
  HoldfastLex lex;
  void* context;
};

// Expands one macro invocation. `kind` is a holdfast::bridge::MacroKind, `input` an input
// token buffer; templates first used by the call are lexed by `lexer`, or, when it is null,
// by the default template lexer of the process (a C++ host's: the tests and fuzzers). Always
// fills `*output`, which the caller must pass to holdfast_free_output.
int holdfast_expand(std::uint32_t kind, const std::uint8_t* input, std::size_t input_length,
                    const HoldfastLexer* lexer, HoldfastOutput* output) noexcept;

void holdfast_free_output(void* owner) noexcept;

}  // extern "C"
