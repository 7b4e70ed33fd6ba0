// Reading a whole parsed tree through every typed view and accessor, for the corpus check
// (every shape the parser builds is one its views accept) and the accessor benchmark.
#pragma once

#include <cstddef>

#include "syntax/tree.hpp"

namespace holdfast::testing {

// Offers every node below `root` to the typed views of its kind and calls each of their
// accessors; returns a count of what was read, so that the work cannot be optimised away.
// A view that does not accept a parsed shape throws InternalError.
std::size_t read_through_views(const syntax::Syntax& root);

// The same reads through the free accessors (syntax/parse/*.hpp), which return vectors.
std::size_t read_through_free_accessors(const syntax::Syntax& root);

}  // namespace holdfast::testing
