// Reading a whole parsed tree through every typed view, for the corpus check (every shape
// the parser builds is one its views accept) and the reading benchmark.
#pragma once

#include <cstddef>

#include "syntax/tree.hpp"

namespace holdfast::testing {

// Offers every node below `root` to the typed views of its kind and calls each of their
// accessors; returns a count of what was read, so that the work cannot be optimised away.
// A view that does not accept a parsed shape throws InternalError.
std::size_t read_through_views(const syntax::Syntax& root);

}  // namespace holdfast::testing
