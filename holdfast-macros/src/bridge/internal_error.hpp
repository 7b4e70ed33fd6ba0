// Broken invariants of the core: states that no input can bring about.
//
// They are not the user's fault, so they are not compile errors: `internal_error` unwinds
// to the C ABI entry, which hands the message to the Rust side, which panics with it.
#pragma once

#include <string>
#include <string_view>
#include <utility>

namespace holdfast {

// The conventional message for a state the earlier checks rule out.
inline constexpr std::string_view kUnreachable = "internal error: entered unreachable code";

// Deliberately not derived from std::exception: a `catch (const std::exception&)` anywhere
// in the core must not swallow it. Only the entry catches it.
class InternalError {
 public:
  explicit InternalError(std::string message) : message_(std::move(message)) {}
  const std::string& message() const { return message_; }

 private:
  std::string message_;
};

[[noreturn]] void internal_error(std::string_view message);

}  // namespace holdfast
