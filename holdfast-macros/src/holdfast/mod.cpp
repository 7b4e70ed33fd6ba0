// Placeholders so the bridge can be built and tested end to end; they will be replaced by
// the real wrappers around the attribute front end and the derive.
#include "holdfast/mod.hpp"

#include <utility>

namespace holdfast {

// Placeholder: the item comes back unchanged, without the derive attached.
syntax::TokenStream attribute(const syntax::TokenStream& /*args*/, syntax::TokenStream input) {
  return input;
}

// Placeholder: no generated code.
syntax::TokenStream derive(syntax::TokenStream /*input*/) { return {}; }

}  // namespace holdfast
