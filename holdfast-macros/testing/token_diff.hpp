// Comparing token streams exactly, for tests and tools: kinds, texts, spacing, delimiters
// and spans.
#pragma once

#include <optional>
#include <string>

#include "syntax/token.hpp"

namespace holdfast::testing {

struct TokenDifference {
  syntax::Span span;  // where in `expected` the streams part (the end span if it ended)
  std::string what;   // e.g. "expected `;`, found `,`"
};

// The first difference between the streams, or none when they are identical.
std::optional<TokenDifference> first_difference(syntax::TokenSpan expected,
                                                syntax::TokenSpan actual);

}  // namespace holdfast::testing
