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

// Expands one macro invocation. `kind` is a holdfast::bridge::MacroKind, `input` an input
// token buffer. Always fills `*output`, which the caller must pass to holdfast_free_output.
int holdfast_expand(std::uint32_t kind, const std::uint8_t* input, std::size_t input_length,
                    HoldfastOutput* output) noexcept;

void holdfast_free_output(void* owner) noexcept;

}  // extern "C"
