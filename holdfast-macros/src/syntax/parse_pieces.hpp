// Parsing one piece of Rust on its own: the tokens of an attribute's arguments, a type or a
// parameter that generated code or an argument carries. Each takes the whole of `tokens`
// and fails with the parser's message when they are not exactly one such piece.
#pragma once

#include "syntax/result.hpp"
#include "syntax/token.hpp"
#include "syntax/tree.hpp"

namespace holdfast::syntax {

// A type: `Pin<&'a mut T>`, `dyn A + B`.
Result<Syntax> parse_type_tokens(TokenSpan tokens);
// A path as types write it: `::holdfast::__private::PinnedDrop`, `Vec<T>`.
Result<Syntax> parse_path_tokens(TokenSpan tokens);
// An expression; a pattern (alternatives included).
Result<Syntax> parse_expr_tokens(TokenSpan tokens);
Result<Syntax> parse_pattern_tokens(TokenSpan tokens);
// One outer attribute: `#[doc(hidden)]`.
Result<Syntax> parse_attribute_tokens(TokenSpan tokens);
// A function parameter: `x: u8`, `mut __self: Pin<&mut Foo>`, `&mut self`, `self: Box<Self>`.
Result<Syntax> parse_fn_param_tokens(TokenSpan tokens);
// A generic parameter list with its angle brackets, `<'a, T: Clone>`; no tokens is an
// empty Generics node.
Result<Syntax> parse_generics_tokens(TokenSpan tokens);
// One generic parameter: `'pin`, `T: Clone = u8`, `const N: usize`.
Result<Syntax> parse_generic_param_tokens(TokenSpan tokens);
// A where clause with its keyword, `where T: Copy`; no tokens is an empty WhereClause.
Result<Syntax> parse_where_clause_tokens(TokenSpan tokens);
// One where predicate: `Foo<T>: 'pin`, `for<'a> F: Fn(&'a u8)`.
Result<Syntax> parse_where_predicate_tokens(TokenSpan tokens);
// One statement of a block: `let x = 1;`, `fn f() {}`.
Result<Syntax> parse_stmt_tokens(TokenSpan tokens);
// One item with its attributes.
Result<Syntax> parse_item_tokens(TokenSpan tokens);

// A list of meta items separated by commas, as inside `repr(...)` or `cfg_attr(...)`:
// `C, packed(2), align = 8`; each item is what an attribute's brackets may hold. The
// elements are AttrMeta nodes (or the none-delimited group of a `$m:meta` fragment around
// one) and the `,` tokens between them (a trailing one included), so the list prints back
// its input; ast::Meta views the items
// (`ast::Children<ast::Meta>(list.data(), list.data() + list.size())`).
Result<SyntaxList> parse_meta_list(TokenSpan tokens);

}  // namespace holdfast::syntax
