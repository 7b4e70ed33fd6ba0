// Paths: `a::b`, `::a`, `crate::a`, `Vec<T>`, `Vec::<T>::new`, `Fn(A) -> B`,
// `<T as Trait>::Item`, and the generic arguments inside them.
#pragma once

#include <vector>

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
// `self`, `Self`, `super` or `crate`: the keywords that may name a path segment.
bool is_path_keyword(const TokenTree& token);
// A literal, `-` literal, `true`, `false` or a block: what only a const argument starts with.
bool peek_const_arg_start(const Parser& p);
// A ConstArg node for the argument at the cursor: a literal, `-` literal, block, or a
// value written as a path (parsed as a type, as rustc does).
Result<Syntax> parse_const_arg(Parser& p);

// --- accessors of a Path node ---
// True when the path starts with `::` (never for a qualified path).
bool path_has_leading_colon(const Syntax& path);
// The QSelf node of `<T as Trait>::X`, or null.
const Syntax* path_qself(const Syntax& path);
// The segments in order (PathSegment nodes), looking through a `$p:path` group.
std::vector<const Syntax*> path_segments(const Syntax& path);
// `name`: no leading `::`, one segment, no arguments, identifier text `name`.
bool path_is_ident(const Syntax& path, std::string_view name);

// --- accessors of a PathSegment node ---
// The identifier token of a segment.
const TokenTree& segment_ident(const Syntax& segment);
// True when the segment has generic or parenthesized arguments.
bool segment_has_arguments(const Syntax& segment);
// The GenericArgs node of the segment, or null.
const Syntax* segment_generic_args(const Syntax& segment);
// The ParenthesizedArgs node of the segment (`Fn(A) -> B`), or null.
const Syntax* segment_parenthesized_args(const Syntax& segment);

// The arguments of a GenericArgs node in order: Lifetime, type nodes, ConstArg,
// AssocEquality, AssocConstraint.
std::vector<const Syntax*> generic_args_list(const Syntax& args);
// The type or ConstArg after `=` of an AssocEquality; the Bounds of an AssocConstraint.
const Syntax& assoc_arg_value(const Syntax& arg);

}  // namespace holdfast::syntax
