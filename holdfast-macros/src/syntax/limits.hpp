// Limits that keep hostile or generated input from exhausting the compiler's stack.
#pragma once

#include <string_view>

#include "syntax/text.hpp"

namespace holdfast::syntax {

// How deeply groups, types, expressions and patterns may nest. Real code stays far below;
// every recursive walk (decoder, lexer, parser, printer) refuses deeper input with an error.
inline constexpr int kMaxNestingDepth = 256;

inline std::string_view nesting_limit_message() {
  return cat({"input nested too deeply: holdfast accepts at most ", kMaxNestingDepth,
              " levels of nesting"});
}

}  // namespace holdfast::syntax
