/*
 * Assembles the message in a fixed buffer inside the error and throws it.
 */
#include "syntax/internal_error.hpp"

#include <cstring>

namespace holdfast {

InternalError::InternalError(std::string_view what, std::string_view more) {
  const std::string_view parts[] = {kInternalErrorPrefix, what, more};
  for (std::string_view part : parts) {
    // length_ never exceeds kCapacity, so the subtraction cannot wrap; a full buffer gives n = 0.
    const std::size_t n = part.size() < kCapacity - length_ ? part.size() : kCapacity - length_;
    if (n != 0) std::memcpy(message_ + length_, part.data(), n);
    length_ += n;
  }
}

void internal_error(std::string_view what) { throw InternalError(what); }

}  // namespace holdfast
