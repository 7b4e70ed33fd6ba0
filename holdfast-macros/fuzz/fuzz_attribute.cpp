// libFuzzer target: `#[holdfast(args)] item`, then the derive on its output, through the C entry
// the shim calls (see entry_checks.hpp for the input bytes and the checks).
#include <cstddef>
#include <cstdint>

#include "entry_checks.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace holdfast::fuzz;
  check_entry(Entry::Holdfast, split_entry_input(Entry::Holdfast, data, size));
  return 0;
}
