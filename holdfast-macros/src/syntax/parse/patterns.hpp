// Patterns.
#pragma once

#include <vector>

#include "syntax/kind_families.hpp"
#include "syntax/parse/parser.hpp"

namespace holdfast::syntax {

// A pattern with or-alternatives: `A | B`, as in `let`, `match` arms and `if let`.
Result<Syntax> parse_pattern(Parser& p);
// A pattern without top-level alternatives: function and closure parameters.
Result<Syntax> parse_pattern_no_alt(Parser& p);

// IdentPat: the bound name, its `ref`/`mut` keywords, the `@` subpattern (null when absent).
const TokenTree& ident_pat_name(const Syntax& pat);
bool ident_pat_is_ref(const Syntax& pat);
bool ident_pat_is_mut(const Syntax& pat);
const Syntax* ident_pat_subpattern(const Syntax& pat);
// TupleStructPat, StructPat: the Path.
const Syntax& pat_path(const Syntax& pat);
// TupleStructPat, TuplePat, SlicePat: the element patterns; OrPat: the alternatives.
std::vector<const Syntax*> pat_elements(const Syntax& pat);
// StructPat: the StructPatField nodes, and whether it ends with `..`.
std::vector<const Syntax*> struct_pat_fields(const Syntax& pat);
bool struct_pat_has_rest(const Syntax& pat);
// StructPatField: the field's pattern (the IdentPat of a shorthand, or what follows `:`),
// and the name token (the field name or index; the binding of a shorthand).
const Syntax& struct_pat_field_pattern(const Syntax& field);
const TokenTree& struct_pat_field_name(const Syntax& field);
// RefPat, BoxPat, ParenPat, NoneGroupPat: the inner pattern. RefPat: `&mut`.
const Syntax& pat_inner(const Syntax& pat);
bool ref_pat_is_mut(const Syntax& pat);

}  // namespace holdfast::syntax
