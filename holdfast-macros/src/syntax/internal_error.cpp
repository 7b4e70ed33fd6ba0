#include "syntax/internal_error.hpp"

namespace holdfast {

void internal_error(std::string_view what) { throw InternalError(what); }

}  // namespace holdfast
