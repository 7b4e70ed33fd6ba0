// The item grammar's pieces, shared by its files (items*.cpp) and nobody else. Each
// `parse_*` takes the children parsed so far (attributes, visibility) and consumes the
// rest of its item, qualifiers included.
#pragma once

#include "syntax/parse/parser.hpp"

namespace holdfast::syntax::items {

// An identifier being declared, as a Name node appended to `out`; `_` is refused.
Result<void> parse_name(Parser& p, SyntaxList& out);
// The same, `_` taken too: the name of a `const _`.
Result<void> parse_name_or_underscore(Parser& p, SyntaxList& out);
// `{ inner attributes, items }` as an ItemList node.
Result<Syntax> parse_item_list(Parser& p);

Result<Syntax> parse_struct(Parser& p, SyntaxList children);
Result<Syntax> parse_union(Parser& p, SyntaxList children);
Result<Syntax> parse_enum(Parser& p, SyntaxList children);
Result<Syntax> parse_fn(Parser& p, SyntaxList children);
Result<Syntax> parse_impl(Parser& p, SyntaxList children);
Result<Syntax> parse_trait(Parser& p, SyntaxList children);
Result<Syntax> parse_const(Parser& p, SyntaxList children);
Result<Syntax> parse_static(Parser& p, SyntaxList children);
Result<Syntax> parse_type_alias(Parser& p, SyntaxList children);
Result<Syntax> parse_use(Parser& p, SyntaxList children);
Result<Syntax> parse_mod(Parser& p, SyntaxList children);
Result<Syntax> parse_extern_crate(Parser& p, SyntaxList children);
Result<Syntax> parse_extern_block(Parser& p, SyntaxList children);
Result<Syntax> parse_macro_rules(Parser& p, SyntaxList children);
Result<Syntax> parse_macro_def(Parser& p, SyntaxList children);
Result<Syntax> parse_macro_item(Parser& p, SyntaxList children);

}  // namespace holdfast::syntax::items
