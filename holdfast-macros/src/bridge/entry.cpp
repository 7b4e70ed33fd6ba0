/*
 * Serves one macro call across a C interface: bytes come in, are decoded to token streams, go
 * through the chosen macro and leave as bytes. holdfast_expand wraps expand, which sets up the
 * arena and the host's lexer, decodes, calls dispatch and encodes. Input that does not decode
 * still yields kHoldfastOk, with a compile error as its output tokens; exceptions reaching
 * holdfast_expand become kHoldfastInternalError with a message. Either way the caller passes the
 * output's owner to holdfast_free_output.
 */
#include "bridge/entry.hpp"

#include <cstdlib>
#include <cstring>
#include <exception>
#include <new>
#include <string_view>
#include <utility>

#include "bridge/wire.hpp"
#include "holdfast/mod.hpp"
#include "pinned_drop/mod.hpp"
#include "syntax/internal_error.hpp"
#include "syntax/quote.hpp"
#include "syntax/text.hpp"

namespace holdfast::bridge {
namespace {

using syntax::TokenStream;

// A wrong count means that the two sides of the bridge disagree, so it is an internal error.
// dispatch must call this before it indexes streams.
void expect_stream_count(const syntax::ArenaVec<TokenStream>& streams, std::size_t count) {
  if (streams.size() != count) {
    internal_error(syntax::cat(
        {"macro expected ", count, " token streams, the bridge sent ", streams.size()}));
  }
}

TokenStream dispatch(std::uint32_t kind, syntax::ArenaVec<TokenStream> streams) {
  // kind comes from outside and may match no enumerator; control then leaves the switch and
  // reaches the internal error below.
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
  internal_error(syntax::cat({"unknown macro kind ", kind}));
}

// Template text through the host's lexer: its answer is an input token buffer of one stream.
syntax::Result<TokenStream> lex_with_host(std::string_view text, const void* context) {
  // context is the HoldfastLexer pointer that expand stored in the TemplateLexer.
  const HoldfastLexer& host = *static_cast<const HoldfastLexer*>(context);
  const std::uint8_t* bytes = nullptr;
  std::size_t length = 0;
  if (host.lex(host.context, reinterpret_cast<const std::uint8_t*>(text.data()), text.size(),
               &bytes, &length) != kHoldfastOk) {
    return syntax::Error::at(syntax::Span::call_site(), "the host's lexer refused it");
  }
  HF_TRY(syntax::ArenaVec<TokenStream> streams,
         decode_input(std::string_view(reinterpret_cast<const char*>(bytes), length)));
  expect_stream_count(streams, 1);
  return std::move(streams[0]);
}

OutputBytes expand(std::uint32_t kind, std::string_view input, const HoldfastLexer* lexer) {
  // Every token and tree of the call lives in this arena and goes with it; the output
  // leaves as bytes.
  syntax::ArenaScope arena;
  syntax::TemplateLexerScope host_lexer(lexer ? syntax::TemplateLexer{&lex_with_host, lexer}
                                              : syntax::TemplateLexer{});
  syntax::Result<syntax::ArenaVec<TokenStream>> streams = decode_input(input);
  // Only the chosen branch runs, so streams is moved from once.
  TokenStream output = streams.ok() ? dispatch(kind, std::move(streams).value())
                                    : std::move(streams).error().to_compile_error();
  // Encoding has to finish before the return destroys the arena that holds the output's tokens.
  return encode_output(output);
}

void hand_over(OutputBytes bytes, HoldfastOutput* output) {
  // The length is read before release() gives up the buffer.
  output->length = bytes.size();
  char* data = bytes.release();
  output->data = reinterpret_cast<const std::uint8_t*>(data);
  output->owner = data;
}

OutputBytes copy_of(std::string_view text) {
  // malloc pairs with the free in holdfast_free_output. Asking for 1 byte when the text is empty
  // keeps a null result meaning out of memory, since malloc(0) may return null.
  char* data = static_cast<char*>(std::malloc(text.empty() ? 1 : text.size()));
  if (!data) throw std::bad_alloc();
  if (!text.empty()) std::memcpy(data, text.data(), text.size());
  return OutputBytes(data, text.size());
}

// Used when not even the message can be allocated.
constexpr std::string_view kNoMemoryMessage = "internal error: out of memory in the C++ core";
static_assert(kNoMemoryMessage.substr(0, kInternalErrorPrefix.size()) == kInternalErrorPrefix);

int fail(std::string_view message, HoldfastOutput* output) noexcept {
  try {
    hand_over(copy_of(message), output);
  } catch (...) {
    output->data = reinterpret_cast<const std::uint8_t*>(kNoMemoryMessage.data());
    output->length = kNoMemoryMessage.size();
    // The message is static storage, so there is nothing to free; a null owner makes
    // holdfast_free_output do nothing.
    output->owner = nullptr;
  }
  return kHoldfastInternalError;
}

}  // namespace
}  // namespace holdfast::bridge

extern "C" int holdfast_expand(std::uint32_t kind, const std::uint8_t* input,
                               std::size_t input_length, const HoldfastLexer* lexer,
                               HoldfastOutput* output) noexcept {
  using namespace holdfast::bridge;
  *output = HoldfastOutput{nullptr, 0, nullptr};
  try {
    std::string_view bytes(reinterpret_cast<const char*>(input), input_length);
    hand_over(expand(kind, bytes, lexer), output);
    return kHoldfastOk;
  } catch (const holdfast::InternalError& e) {
    // The first matching handler wins, so the specific types must stay above std::exception, from
    // which bad_alloc derives.
    return fail(e.message(), output);
  } catch (const std::bad_alloc&) {
    return fail(kNoMemoryMessage, output);
  } catch (const std::exception& e) {
    return fail(holdfast::InternalError("uncaught C++ exception: ", e.what()).message(), output);
  } catch (...) {
    return fail(holdfast::InternalError("uncaught C++ exception of unknown type").message(),
                output);
  }
}

extern "C" void holdfast_free_output(void* owner) noexcept { std::free(owner); }
