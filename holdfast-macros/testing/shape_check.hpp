// The shape verifier: every node of a tree has children of the shape its kind declares
// (src/syntax/kinds/*.def), for the corpus test, the parser's tests and the fuzzers.
#pragma once

#include <optional>
#include <string>

#include "syntax/tree.hpp"

namespace holdfast::testing {

// The first node (in preorder) whose children do not fit its kind's shape, described with
// its kind and children, or none when every node fits. Linear in the tree's size.
std::optional<std::string> shape_violation(const syntax::Syntax& root);

}  // namespace holdfast::testing
