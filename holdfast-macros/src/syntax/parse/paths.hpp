// Paths: `a::b`, `::a`, `crate::a`, `Vec<T>`, `Vec::<T>::new`, `Fn(A) -> B`,
// `<T as Trait>::Item`, and the generic arguments inside them.
#pragma once

#include "syntax/parse/parser.hpp"

namespace holdfast::syntax {

enum class PathStyle {
  Type,       // generic arguments with or without `::`: `Vec<T>`, `Fn(A) -> B`
  Expr,       // generic arguments only after `::`: `Vec::<T>::new`
  Mod,        // no generic arguments: `use`, `pub(in ...)`, macro paths
  Attribute,  // like Mod, and any keyword may be a segment: `#[unsafe(...)]`
};

Result<Syntax> parse_path(Parser& p, PathStyle style);
// Continues a path whose first segment (or leading part) is already in `children`.
Result<Syntax> parse_path_rest(Parser& p, PathStyle style, SyntaxList children);
// One segment: its name and, in the Type and Expr styles, its generic arguments.
Result<Syntax> parse_path_segment(Parser& p, PathStyle style);
// `<...>` or `::<...>` at the cursor.
Result<Syntax> parse_generic_args(Parser& p);

// True when a path can start at the cursor (a Type or Expr style path when `qualified`).
bool peek_path_start(const Parser& p, bool qualified);
// A literal, `-` literal, `true`, `false` or a block: what only a const argument starts with.
bool peek_const_arg_start(const Parser& p);
// A ConstArg node for the argument at the cursor: a literal, `-` literal, block, or a
// value written as a path (parsed as a type, as rustc does).
Result<Syntax> parse_const_arg(Parser& p);

}  // namespace holdfast::syntax
