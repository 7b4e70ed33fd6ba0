// Broken invariants of the core: states that no input can bring about.
//
// They are not the user's fault, so they are not compile errors: `internal_error` unwinds
// to the C ABI entry, which hands the message to the Rust side, which panics with it.
// Every layer raises them, so they live at the bottom, below the syntax tree.
#pragma once

#include <cstddef>
#include <string_view>

namespace holdfast {

// Every internal-error message starts with this, whichever layer raised it, so that a
// panic from the macro reads the same wherever the broken invariant was found.
inline constexpr std::string_view kInternalErrorPrefix = "internal error: ";

// The conventional description of a state the earlier checks rule out.
inline constexpr std::string_view kUnreachable = "entered unreachable code";

// Deliberately not derived from std::exception: a `catch (const std::exception&)` anywhere
// in the core must not swallow it. Only the entry catches it.
//
// The message is held in the error itself: it is caught after the expansion's arena, where
// the text was made, is gone. A longer one is cut short.
class InternalError {
 public:
  // `what` describes the broken invariant; the message adds the common prefix.
  explicit InternalError(std::string_view what, std::string_view more = {});
  std::string_view message() const { return {message_, length_}; }

 private:
  static constexpr std::size_t kCapacity = 512;
  char message_[kCapacity];
  std::size_t length_ = 0;
};

[[noreturn]] void internal_error(std::string_view what);

}  // namespace holdfast
