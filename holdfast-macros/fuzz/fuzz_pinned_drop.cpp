// libFuzzer target: `#[pinned_drop(args)] item`, through the C entry the shim calls
// (see entry_checks.hpp for the input bytes and the checks).
#include <cstddef>
#include <cstdint>

#include "entry_checks.hpp"
#include "syntax/arena.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Each input's tokens and trees go with it, as they do in the macro.
  const holdfast::syntax::ArenaScope arena;
  using namespace holdfast::fuzz;
  check_entry(Entry::PinnedDrop, split_entry_input(Entry::PinnedDrop, data, size));
  return 0;
}
