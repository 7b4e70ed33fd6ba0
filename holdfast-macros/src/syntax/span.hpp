// Spans as C++ sees them.
//
// The Rust side keeps the compiler's spans in a table; C++ refers to them by number, with
// number 0 the call-site span. A span that C++ makes is a pair of such numbers: the span
// whose location (what diagnostics point at) it takes, and the span whose resolution
// (hygiene) it takes. `located_at` and `resolved_at` are closed over such pairs, so every
// span C++ can make is a value the Rust side rebuilds with one `located_at` call.
#pragma once

#include <cstdint>

namespace holdfast::syntax {

struct Span {
  std::uint32_t location = 0;
  std::uint32_t resolution = 0;

  static constexpr Span call_site() { return Span{0, 0}; }
  // `Span::mixed_site()`: names resolve as in a `macro_rules!` macro of this crate, at its
  // edition. The number is outside the table: the Rust side makes this span itself.
  static constexpr std::uint32_t kMixedSite = 0xFFFF'FFFF;
  static constexpr Span mixed_site() { return Span{kMixedSite, kMixedSite}; }
  // The span with this number in the Rust side's table.
  static constexpr Span from_index(std::uint32_t index) { return Span{index, index}; }

  // Same hygiene as this span, pointing where `other` points.
  constexpr Span located_at(Span other) const { return Span{other.location, resolution}; }
  // Same location as this span, resolving names like `other`.
  constexpr Span resolved_at(Span other) const { return Span{location, other.resolution}; }
  // Stable compilers cannot join spans; the first span stands for the range.
  constexpr Span join(Span /*other*/) const { return *this; }

  constexpr bool is_call_site() const { return location == 0 && resolution == 0; }
  // Whether `number` names a tree of the input (and not the call or mixed site).
  static constexpr bool is_input_number(std::uint32_t number) {
    return number != 0 && number != kMixedSite;
  }
  friend constexpr bool operator==(Span a, Span b) {
    return a.location == b.location && a.resolution == b.resolution;
  }
  friend constexpr bool operator!=(Span a, Span b) { return !(a == b); }
};

}  // namespace holdfast::syntax
