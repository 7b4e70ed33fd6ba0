// Macro invocations `path!(...)`, `path![...]`, `path!{...}`, and lifetimes, which every
// grammar area meets; and the one-child node that every area builds.
#pragma once

#include "syntax/parse/parser.hpp"

namespace holdfast::syntax {

// At `!` after an already parsed path: the MacroCall node `path ! group`, the group's
// tokens kept unparsed.
Result<Syntax> parse_macro_call_after_path(Parser& p, Syntax path);

// `'name` as a Lifetime node.
Result<Syntax> parse_lifetime(Parser& p);

}  // namespace holdfast::syntax
