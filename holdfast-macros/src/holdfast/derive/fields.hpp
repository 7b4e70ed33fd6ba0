// Field visiting: the fields of one struct or variant turned into the fragments that the
// projection types and method bodies are made of. The one place that decides whether a
// field is pinned (it carries `#[pin]`), and that records the pinned fields' types.
#pragma once

#include "syntax/ast/items.hpp"
#include "syntax/result.hpp"
#include "syntax/token.hpp"
#include "syntax/tree.hpp"

namespace holdfast::derive {

struct Context;

// The fragments of one struct or variant (empty for a unit variant, but `replace_body`).
struct ProjectedFields {
  syntax::TokenStream pattern;       // `{ a, b, }` or `(_0, _1,)`
  syntax::TokenStream constructor;   // `{ a: Pin::new_unchecked(a), b, }`
  syntax::TokenStream replace_body;  // see proj_own_body
  syntax::TokenStream mut_fields;    // the field list of the mutable projection type
  syntax::TokenStream ref_fields;    // ... of the shared projection type
  syntax::TokenStream owned_fields;  // ... of the owned projection type
};

// The fragments of a whole enum: variant lists without braces, match arms without braces.
struct ProjectedVariants {
  syntax::TokenStream mut_variants;
  syntax::TokenStream ref_variants;
  syntax::TokenStream owned_variants;
  syntax::TokenStream mut_arms;
  syntax::TokenStream ref_arms;
  syntax::TokenStream owned_arms;
};

// The fragments of the `fields` of the struct, or of `variant` (null for a struct). Appends the
// pinned fields' types to `cx.pinned_field_types`. Fails on a field with a second `#[pin]` or one
// with arguments.
syntax::Result<ProjectedFields> visit_fields(Context& cx, const syntax::TokenTree* variant,
                                             syntax::ast::FieldList fields);

// The fragments of all variants of an enum, in order.
syntax::Result<ProjectedVariants> visit_variants(
    Context& cx, syntax::ast::Children<syntax::ast::Variant> variants);

// One group with `delimiter` (call-site span) around `tokens`.
syntax::TokenStream surround(syntax::Delimiter delimiter, syntax::TokenStream tokens);

}  // namespace holdfast::derive
