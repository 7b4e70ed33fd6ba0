// Items and whole files.
#pragma once

#include "syntax/kind_families.hpp"
#include "syntax/parse/parser.hpp"

namespace holdfast::syntax {

// Inner attributes, then items to the end of input.
Result<Syntax> parse_file(Parser& p);
// One item with its outer attributes and visibility.
Result<Syntax> parse_item(Parser& p);
// True when an item starts at the cursor after any attributes: what a statement parser
// asks before `parse_item`. False for macro invocations (`m!(...)`), which a statement
// parser treats as statements, though `parse_item` takes them as MacroItem.
bool peek_item_start(const Parser& p);
// One parameter of a function with its outer attributes: a FnParam (`x: u8`), a SelfParam
// (`&mut self`, `self: Box<Self>`) or a VariadicParam (`...`, `args: ...`).
Result<Syntax> parse_fn_param(Parser& p);

}  // namespace holdfast::syntax
