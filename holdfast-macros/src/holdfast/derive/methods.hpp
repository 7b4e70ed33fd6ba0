// The projection methods: the inherent impl block with `project` and `project_ref`, the one
// with `project_replace` in a block of its own, and the per-struct or per-variant part of
// `project_replace`.
#pragma once

#include "syntax/token.hpp"

namespace holdfast::derive {

struct Context;

// `impl<..> Item<..> { project, project_ref }` around the given bodies, then, with the
// argument, `const _: () = { #shield impl<..> Item<..> { project_replace } };`; for an enum
// each method is there only when the user named its projection type. `project_check` is
// the statement that `project`'s body begins with (a struct's packed-layout check, empty
// for an enum).
syntax::TokenStream make_proj_impl(const Context& cx, syntax::TokenSpan project_check,
                                   syntax::TokenSpan project_body,
                                   syntax::TokenSpan project_ref_body,
                                   syntax::TokenSpan project_replace_body);

// The `project_replace` body of one struct or variant, given the bindings of its fields:
// builds the owned projection from `owned_init` (the initialiser group; null for a unit
// variant, which needs none), drops the pinned fields in place in declaration order and
// yields the owned projection. `variant` is null for a struct; `pinned_bindings` holds
// the binding identifiers of the pinned fields in field order.
syntax::TokenStream proj_own_body(const Context& cx, const syntax::TokenTree* variant,
                                  const syntax::TokenStream* owned_init,
                                  syntax::TokenSpan pinned_bindings);

}  // namespace holdfast::derive
