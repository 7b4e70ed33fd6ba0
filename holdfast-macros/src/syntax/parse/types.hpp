// Types and type parameter bounds.
#pragma once

#include "syntax/kind_families.hpp"
#include "syntax/parse/parser.hpp"

namespace holdfast::syntax {

// A type, where `A + B` is a bare trait object (`Box<Trait + Send>`).
Result<Syntax> parse_type(Parser& p);
// A type that stops before `+`: after `&` and `*const`, in `Fn() -> T` and fn pointer
// return types, and for `as` casts, where `+` would belong to an enclosing bound list.
Result<Syntax> parse_type_no_plus(Parser& p);
// Finishes a type whose path is already parsed: a macro call `path!(...)`, a trait object
// `path + Bound` (when `allow_plus`), or a TypePath.
Result<Syntax> parse_type_after_path(Parser& p, Syntax path, bool allow_plus);

// Bounds separated by `+` (only one without `allow_plus`), possibly none, as a Bounds node.
Result<Syntax> parse_bounds(Parser& p, bool allow_plus);
// `pin mut` or `pin const` after the `&` of a pinned reference type, expression, pattern
// or receiver (unstable): consumed into `out` when next.
bool eat_pin_modifier(Parser& p, SyntaxList& out);
// True when a bound can start at the cursor.
bool peek_bound_start(const Parser& p);
// Appends a ReturnType node when `->` is next. Only fn items allow `+` in it
// (`-> impl A + B`); in `Fn() -> T` and fn pointers a `+` belongs to the enclosing bounds.
Result<void> parse_optional_return_type(Parser& p, SyntaxList& out, bool allow_plus);
// The commas of parameters that `#[cfg]` took out, next in a parameter list: consumed into
// `out`. A derive receives its item with those parameters removed but their commas left
// (`fn(#[cfg(any())] u8, u16)` arrives as `fn(, u16)`), so fn pointer types and fn items
// (in array lengths) must read an empty slot wherever a parameter may stand.
void eat_stripped_param_commas(Parser& p, SyntaxList& out);
// `extern` with an optional ABI string, as an Abi node.
Result<Syntax> parse_abi(Parser& p);

}  // namespace holdfast::syntax
