// Attributes: `#[path]`, `#[path(...)]`, `#[path = value]`, and the inner `#![...]` forms.
#pragma once

#include "syntax/parse/parser.hpp"

namespace holdfast::syntax {

// The attributes at the cursor (outer: `#[...]`; inner: `#![...]`), possibly none.
Result<SyntaxList> parse_outer_attributes(Parser& p);
Result<SyntaxList> parse_inner_attributes(Parser& p);
// One attribute, `#` [`!`] `[...]`, as an Attribute node.
Result<Syntax> parse_attribute(Parser& p, bool inner);
// What an attribute's brackets hold, as the whole of `p`'s input: the AttrMeta, or the
// `$m:meta` fragment's group around it. Errors and nesting are those of the same tokens
// inside an attribute's brackets, `p`'s end span standing for the closing `]`.
Result<Syntax> parse_attribute_contents(Parser& p);

bool peek_outer_attribute(const Parser& p, std::size_t n = 0);
bool peek_inner_attribute(const Parser& p);
// How many trees the outer attributes at the cursor take (two each: `#` and the
// brackets), for looking past them without parsing them.
std::size_t outer_attributes_ahead(const Parser& p);

}  // namespace holdfast::syntax
