#include "bridge/entry.hpp"

#include <exception>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "bridge/wire.hpp"
#include "holdfast/mod.hpp"
#include "pinned_drop/mod.hpp"
#include "syntax/internal_error.hpp"

namespace holdfast::bridge {
namespace {

using syntax::TokenStream;

void expect_stream_count(const syntax::ArenaVec<TokenStream>& streams, std::size_t count) {
  if (streams.size() != count) {
    internal_error("macro expected " + std::to_string(count) + " token streams, the bridge sent " +
                   std::to_string(streams.size()));
  }
}

TokenStream dispatch(std::uint32_t kind, syntax::ArenaVec<TokenStream> streams) {
  switch (static_cast<MacroKind>(kind)) {
    case MacroKind::Holdfast:
      expect_stream_count(streams, 2);
      return holdfast::attribute(streams[0], std::move(streams[1]));
    case MacroKind::PinnedDrop:
      expect_stream_count(streams, 2);
      return pinned_drop::pinned_drop(std::move(streams[0]), std::move(streams[1]));
    case MacroKind::Derive:
      expect_stream_count(streams, 1);
      return holdfast::internal_derive(std::move(streams[0]));
  }
  internal_error("unknown macro kind " + std::to_string(kind));
}

std::string expand(std::uint32_t kind, std::string_view input) {
  // Every token and tree of the call lives in this arena and goes with it; the output
  // leaves as bytes.
  syntax::ArenaScope arena;
  syntax::Result<syntax::ArenaVec<TokenStream>> streams = decode_input(input);
  TokenStream output = streams.ok() ? dispatch(kind, std::move(streams).value())
                                    : std::move(streams).error().to_compile_error();
  return encode_output(output);
}

void hand_over(std::string bytes, HoldfastOutput* output) {
  auto owned = std::make_unique<std::string>(std::move(bytes));
  output->data = reinterpret_cast<const std::uint8_t*>(owned->data());
  output->length = owned->size();
  output->owner = owned.release();
}

// Used when not even the message can be allocated.
constexpr std::string_view kNoMemoryMessage = "internal error: out of memory in the C++ core";
static_assert(kNoMemoryMessage.substr(0, kInternalErrorPrefix.size()) == kInternalErrorPrefix);

int fail(std::string_view message, HoldfastOutput* output) noexcept {
  try {
    hand_over(std::string(message), output);
  } catch (...) {
    output->data = reinterpret_cast<const std::uint8_t*>(kNoMemoryMessage.data());
    output->length = kNoMemoryMessage.size();
    output->owner = nullptr;
  }
  return kHoldfastInternalError;
}

}  // namespace
}  // namespace holdfast::bridge

extern "C" int holdfast_expand(std::uint32_t kind, const std::uint8_t* input,
                               std::size_t input_length, HoldfastOutput* output) noexcept {
  using namespace holdfast::bridge;
  *output = HoldfastOutput{nullptr, 0, nullptr};
  try {
    std::string_view bytes(reinterpret_cast<const char*>(input), input_length);
    hand_over(expand(kind, bytes), output);
    return kHoldfastOk;
  } catch (const holdfast::InternalError& e) {
    return fail(e.message(), output);
  } catch (const std::bad_alloc&) {
    return fail(kNoMemoryMessage, output);
  } catch (const std::exception& e) {
    std::string message = holdfast::InternalError("uncaught C++ exception: ").message();
    try {
      message += e.what();
    } catch (...) {
    }
    return fail(message, output);
  } catch (...) {
    return fail(holdfast::InternalError("uncaught C++ exception of unknown type").message(),
                output);
  }
}

extern "C" void holdfast_free_output(void* owner) noexcept {
  std::unique_ptr<std::string> released(static_cast<std::string*>(owner));
}
