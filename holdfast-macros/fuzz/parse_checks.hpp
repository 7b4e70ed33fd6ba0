// What the fuzz targets check on every input: each entry point of the parser answers with
// a tree or an error with a message; a tree prints back exactly the tokens it was parsed
// from, and so does a copy of it; a walk with the default hooks succeeds and offers every
// token and group of the tree once. A failed check prints what failed and aborts, which
// the fuzzer reports as a crash with the input that caused it.
#pragma once

#include "syntax/token.hpp"

namespace holdfast::fuzz {

void check_parses(syntax::TokenSpan tokens);

}  // namespace holdfast::fuzz
