// The families of node kinds: which kinds a type, an expression, a pattern or an item
// parses to.
//
// Below both the parser and the typed views: the parser tells its pieces apart with them,
// and each view's `can_cast` is one of them, so neither has to include the other.
#pragma once

#include "syntax/tree.hpp"

namespace holdfast::syntax {

// True for the kinds a type parses to (TypePath, TypeReference, ...).
bool is_type(const Syntax& node);
// True for every expression node kind.
bool is_expr(const Syntax& e);
// True for every pattern node kind.
bool is_pattern(const Syntax& pat);
// True for every item kind, ItemGroup and OpaqueItem included; false for the parts of
// items (fields, variants, parameters, item lists, use trees).
bool is_item(const Syntax& node);
// True for the statement kinds (LetStmt, ExprStmt, ...); items in a block are items.
bool is_stmt(const Syntax& node);
// True for the item kinds whose shape always has Generics and a WhereClause of its own
// (Struct, Fn, Impl, ...), false for the others (Const, Use, ...).
bool declares_generics(SyntaxKind kind);

}  // namespace holdfast::syntax
