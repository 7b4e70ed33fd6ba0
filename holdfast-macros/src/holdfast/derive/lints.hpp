// The `allow` attributes of the generated items: they are compiled in the user's crate,
// under the user's lint levels, and lints on code the user did not write are noise.
#pragma once

#include <string_view>

#include "syntax/token.hpp"
#include "syntax/tree.hpp"

namespace holdfast::derive {

struct Context;

// The lints allowed on everything generated, each path followed by a `,` (the last one
// too), to stand in front of more paths in an `allow(...)` list.
syntax::TokenStream global_allowed_lints();

// Whether rustc's `non_snake_case` (for a field) or `non_camel_case_types` (for a variant)
// may report `name`: exact for ASCII names, true for any other. The projection types allow
// the lint only when one of the names they repeat may be reported, so a crate that forbids
// it (where an `allow` is an error) is not refused for well-formed names.
bool field_name_may_warn(std::string_view name);
bool variant_name_may_warn(std::string_view name);

// The `#[allow(...)]` of each projection type, followed by the item's own allowances. A type
// the user named stands beside the user's item, outside the scoping block and its
// allowances, so it gets the global list too.
struct ProjAllowedLints {
  syntax::TokenStream mut_attrs;
  syntax::TokenStream ref_attrs;
  syntax::TokenStream owned_attrs;
};
ProjAllowedLints proj_allowed_lints(const Context& cx);

// The user's own `allow` and `expect` attributes among `attrs` (of the item, a variant or a
// field), each as an `#[allow(...)]` with the same contents, for the generated part that
// repeats what they stand on.
syntax::TokenStream user_allowances(syntax::SyntaxSlice attrs);

// The `#[allow(...)]` of the scoping block `const _: () = { ... };`.
syntax::TokenStream scope_allowed_lints();

}  // namespace holdfast::derive
