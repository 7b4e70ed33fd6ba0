// Paths: `a::b`, `::a`, `crate::a`, `Vec<T>`, `Vec::<T>::new`, `Fn(A) -> B`.
#pragma once

#include "syntax/parse/parser.hpp"

namespace holdfast::syntax {

enum class PathStyle {
  Type,       // generic arguments without turbofish: `Vec<T>`, `Fn(A) -> B`
  Expr,       // generic arguments only after `::`: `Vec::<T>::new`
  Mod,        // no generic arguments: `use`, `pub(in ...)`, macro paths
  Attribute,  // like Mod, and any keyword may be a segment: `#[unsafe(...)]`
};

Result<Syntax> parse_path(Parser& p, PathStyle style);

// Accessors of a Path node.
bool path_has_leading_colon(const Syntax& path);
// The segments in order (PathSegment nodes).
std::vector<const Syntax*> path_segments(const Syntax& path);
// The identifier token of a segment.
const TokenTree& segment_ident(const Syntax& segment);
// True when the segment has generic arguments.
bool segment_has_arguments(const Syntax& segment);
// `name`: no leading `::`, one segment, no arguments, identifier text `name`.
bool path_is_ident(const Syntax& path, std::string_view name);

}  // namespace holdfast::syntax
