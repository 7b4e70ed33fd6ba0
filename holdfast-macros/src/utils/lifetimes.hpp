// The projection lifetime: a name that cannot clash with the item's own lifetimes, and
// adding it to a copy of the item's generics together with the bound that ties the item's
// type to it.
#pragma once

#include <string_view>

#include "syntax/token.hpp"
#include "syntax/tree.hpp"

namespace holdfast {

// Lengthens `name` (a lifetime as text, apostrophe included: "'pin") with underscores
// until no lifetime declared anywhere in `item` begins with it. Declarations count
// wherever they are: the generic parameters, `for<...>` binders in bounds, in where
// predicates and in fn-pointer types, and binders in the field types (`for<'pin> fn(&'pin
// u8)`), since the projection types put the lifetime in scope of all of them. Lifetimes
// that are only used (`T: 'a`, `&'static u8`) do not count. `item` is the struct or enum
// item (any node works: only what is below it is searched); the walk changes nothing, it
// takes the tree mutably only because the visitor does.
std::string_view determine_lifetime_name(std::string_view name, syntax::Syntax& item);

// A Lifetime node `'name` from text with the apostrophe ("'pin"), both tokens at `span`.
syntax::Syntax make_lifetime(std::string_view text, syntax::Span span);

// Makes `lifetime` (a Lifetime node) the first parameter of `generics` (a Generics node),
// adding `<` `>` and a `,` at the call-site span where needed; the where clause, which is
// not part of a Generics node, is not touched. `<T>` becomes `<'pin, T>`, none `<'pin>`.
void insert_lifetime(syntax::Syntax& generics, syntax::Syntax lifetime);

// Inserts `lifetime` with insert_lifetime and returns the where predicate (a
// TypePredicate) `#orig_ident #type_generics: #lifetime`. `type_generics` is the item's
// parameter names in angle brackets (split_for_impl's type_generics, or the same tokens
// re-read as Generics), empty without parameters: `Foo<'a, T, N>: 'pin`, `Foo: 'pin`.
// The item's tokens keep their spans, the `:` has the call-site span.
syntax::Syntax insert_lifetime_and_bound(syntax::Syntax& generics, syntax::Syntax lifetime,
                                         const syntax::Syntax& type_generics,
                                         const syntax::TokenTree& orig_ident);

}  // namespace holdfast
