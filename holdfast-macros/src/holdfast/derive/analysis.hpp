// The analysis of the annotated struct or enum: its shape is checked, then its projection
// types and the impl block with the projection methods are generated into the output.
#pragma once

#include <vector>

#include "syntax/result.hpp"
#include "syntax/token.hpp"
#include "syntax/tree.hpp"

namespace holdfast::derive {

struct Context;
struct GenerateTokens;

// A struct needs a field to project. `fields` is its FieldsNamed or FieldsUnnamed node, or
// null for a unit struct.
syntax::Result<void> validate_struct(const syntax::TokenTree& ident, const syntax::Syntax* fields);
// An enum needs variants, at least one field among them, and no discriminants; `#[pin]`
// goes on fields, not on variants. `body` is the enum's brace group.
syntax::Result<void> validate_enum(const syntax::Syntax& body,
                                   const std::vector<const syntax::Syntax*>& variants);

// Generates the projection of the struct of `cx` (its fields node, null if unit).
syntax::Result<void> parse_struct(Context& cx, const syntax::Syntax* fields,
                                  GenerateTokens& generate);
// Generates the projection of the enum of `cx`; `body` is its brace group.
syntax::Result<void> parse_enum(Context& cx, const syntax::Syntax& body,
                                const std::vector<const syntax::Syntax*>& variants,
                                GenerateTokens& generate);

}  // namespace holdfast::derive
