/*
 * Throws the message as an InternalError that owns a copy.
 */
#include "bridge/internal_error.hpp"

namespace holdfast {

void internal_error(std::string_view message) { throw InternalError(std::string(message)); }

}  // namespace holdfast
