/*
 * Chooses between the user's crate path and the default `::holdfast`, whose template is built
 * once, on the first call that needs it.
 */
#include "utils/runtime_path.hpp"

#include "syntax/quote.hpp"

namespace holdfast {

syntax::TokenStream runtime_path(const std::optional<syntax::TokenStream>& crate_path,
                                 syntax::Span location) {
  if (crate_path) return *crate_path;
  static const syntax::Template kDefault("::holdfast");
  return kDefault.at(syntax::Span::mixed_site().located_at(location));
}

}  // namespace holdfast
