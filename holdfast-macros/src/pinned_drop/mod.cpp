// Placeholder so the bridge can be built and tested end to end; it will be replaced by the
// validation and rewrite of the impl block.
#include "pinned_drop/mod.hpp"

#include <utility>

namespace holdfast::pinned_drop {

// Placeholder: the impl block comes back unchanged.
syntax::TokenStream pinned_drop(syntax::TokenStream /*args*/, syntax::TokenStream input) {
  return input;
}

}  // namespace holdfast::pinned_drop
