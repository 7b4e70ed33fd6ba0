// The path by which generated code reaches the runtime crate.
#pragma once

#include <optional>

#include "syntax/span.hpp"
#include "syntax/token.hpp"

namespace holdfast {

// The user's `crate = path` when given, as written. Otherwise `::holdfast`, located at
// `location` and resolved at this crate's edition: in an edition-2015 crate `::holdfast`
// at the user's own span would mean an item of the crate root, so a crate that names the
// dependency `extern crate holdfast as hf;` there would not find it; resolved so, it is the
// extern prelude's `holdfast` in every edition, which an `extern crate hf as holdfast;` at
// the root also provides.
syntax::TokenStream runtime_path(const std::optional<syntax::TokenStream>& crate_path,
                                 syntax::Span location = syntax::Span::call_site());

}  // namespace holdfast
