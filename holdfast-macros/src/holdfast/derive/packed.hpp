// Refusal of packed layouts: the `repr` attributes of the item are scanned for `packed`,
// and a struct's `project` gets a never-called closure that borrows every field, which the
// compiler rejects if the fields can be unaligned.
#pragma once

#include "syntax/result.hpp"
#include "syntax/token.hpp"
#include "syntax/tree.hpp"

namespace holdfast::derive {

struct Context;

// An error for a `packed` representation hint in the item's attributes; otherwise, for a
// struct, the check statement for `project`'s body (its parameter is
// `GeneratedNames::packed_this`), and nothing for an enum.
//
// `fields`: for a struct its FieldsNamed or FieldsUnnamed node, or the Struct item itself
// (a unit struct has no fields node); null for an enum.
syntax::Result<syntax::TokenStream> ensure_not_packed(const Context& cx,
                                                      const syntax::Syntax* fields);

}  // namespace holdfast::derive
