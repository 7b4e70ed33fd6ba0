// libFuzzer target: the input's bytes are token trees (see token_bytes.hpp), built the way
// the bridge hands them over, none-delimited groups included.
#include <cstddef>
#include <cstdint>

#include "parse_checks.hpp"
#include "syntax/arena.hpp"
#include "token_bytes.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Each input's tokens and trees go with it, as they do in the macro.
  const holdfast::syntax::ArenaScope arena;
  holdfast::fuzz::check_parses(holdfast::fuzz::decode_tokens(data, size));
  return 0;
}
