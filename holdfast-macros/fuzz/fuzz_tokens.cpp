// libFuzzer target: the input's bytes are token trees (see token_bytes.hpp), built the way
// the bridge hands them over, none-delimited groups included.
#include <cstddef>
#include <cstdint>

#include "parse_checks.hpp"
#include "token_bytes.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  holdfast::fuzz::check_parses(holdfast::fuzz::decode_tokens(data, size));
  return 0;
}
