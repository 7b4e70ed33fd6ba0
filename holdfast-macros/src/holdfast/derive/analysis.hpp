// The analysis of the annotated struct or enum: its shape is checked, then its projection
// types and the impl block with the projection methods are generated into the output.
#pragma once

#include "syntax/ast/items.hpp"
#include "syntax/result.hpp"
#include "syntax/token.hpp"
#include "syntax/tree.hpp"

namespace holdfast::derive {

struct Context;
struct GenerateTokens;

// A struct needs a field to project. `fields` is none for a unit struct.
syntax::Result<void> validate_struct(const syntax::TokenTree& ident,
                                     syntax::ast::Optional<syntax::ast::FieldList> fields);
// An enum needs variants, at least one field among them, and no discriminants; `#[pin]`
// goes on fields, not on variants. `body` is the enum's brace group.
syntax::Result<void> validate_enum(const syntax::Syntax& body,
                                   syntax::ast::Children<syntax::ast::Variant> variants);

// Generates the projection of the struct of `cx` (its fields, none if unit).
syntax::Result<void> parse_struct(Context& cx, syntax::ast::Optional<syntax::ast::FieldList> fields,
                                  GenerateTokens& generate);
// Generates the projection of the enum of `cx`; `body` is its brace group.
syntax::Result<void> parse_enum(Context& cx, const syntax::Syntax& body,
                                syntax::ast::Children<syntax::ast::Variant> variants,
                                GenerateTokens& generate);

}  // namespace holdfast::derive
