// The byte format between the Rust shim and the C++ core.
//
// The format is documented in one place: the comment at the top of
// holdfast-macros/src/bridge.rs. Change both sides together and bump kWireVersion here
// and WIRE_VERSION there.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "syntax/result.hpp"
#include "syntax/span.hpp"
#include "syntax/token.hpp"

namespace holdfast::bridge {

inline constexpr std::uint32_t kWireVersion = 3;

// Record tags; the two directions share them.
enum class Tag : std::uint8_t {
  End = 0,
  Group = 1,
  Ident = 2,
  Punct = 3,
  Literal = 4,
  CopyInput = 5,
  MoveInput = 6,
  SourceRun = 7,
};

// Which macro an entry call expands; the Rust side sends the number.
enum class MacroKind : std::uint32_t {
  Holdfast = 0,
  PinnedDrop = 1,
  Derive = 2,
};

// The spans the Rust side numbers for the input tree with preorder number `tree`: its own,
// and for a group its opening and closing delimiters'.
syntax::Span tree_span(std::uint32_t tree);
syntax::Span tree_span_open(std::uint32_t tree);
syntax::Span tree_span_close(std::uint32_t tree);

// The input buffer's token streams, in order, every tree carrying its preorder number as
// origin. Malformed bytes are an internal error; input nested deeper than
// kMaxNestingDepth is the user's, so it is an error value at the first group too deep.
syntax::Result<syntax::ArenaVec<syntax::TokenStream>> decode_input(std::string_view bytes);

// Bytes that outlive the expansion's arena: the output buffer, which the Rust side reads
// until it hands the buffer back. They are the C library's (`std::malloc`), since the
// pointer crosses the C ABI; `release` gives them up.
class OutputBytes {
 public:
  OutputBytes() = default;
  OutputBytes(char* data, std::size_t size) : data_(data), size_(size) {}
  OutputBytes(OutputBytes&& other) noexcept : data_(other.data_), size_(other.size_) {
    other.data_ = nullptr;
    other.size_ = 0;
  }
  OutputBytes& operator=(OutputBytes&& other) noexcept;
  OutputBytes(const OutputBytes&) = delete;
  OutputBytes& operator=(const OutputBytes&) = delete;
  ~OutputBytes();

  const char* data() const { return data_; }
  std::size_t size() const { return size_; }
  std::string_view view() const { return {data_, size_}; }
  // The caller frees the bytes with `std::free`.
  char* release() {
    size_ = 0;
    char* data = data_;
    data_ = nullptr;
    return data;
  }

 private:
  char* data_ = nullptr;
  std::size_t size_ = 0;
};

// The output buffer for `output`. A leaf that has an origin, and a group whose printed
// contents are exactly its input contents, are written as a reference to the input tree;
// the last reference to an input tree moves it, earlier ones copy it.
OutputBytes encode_output(syntax::TokenSpan output);

// An output buffer as text, for tests and tools. Tokens are printed like
// `syntax::to_string`; a copied input tree is `#k+`, a moved one `#k`; a source-text run
// is lexed and printed token by token, like rebuilt tokens. With spans, every
// written token is followed by `@n` (a span of the Rust side's table) or
// `@location/resolution`, and tokens are always separated by spaces.
std::string_view dump_output(std::string_view bytes, bool with_spans = false);

}  // namespace holdfast::bridge
