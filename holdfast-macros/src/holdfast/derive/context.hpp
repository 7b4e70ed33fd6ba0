// The state of one projection derive: the item being expanded, how its projection types
// are named and parameterised, what the arguments asked for, and the accumulator the
// generators append to.
#pragma once

#include <optional>

#include "holdfast/args.hpp"
#include "syntax/generics_helpers.hpp"
#include "syntax/result.hpp"
#include "syntax/span.hpp"
#include "syntax/token.hpp"
#include "syntax/tree.hpp"
#include "utils/fresh_names.hpp"

namespace holdfast::derive {

enum class TypeKind { Enum, Struct };

// Parts of the parsed item (after `Self` in it was replaced by the concrete type), borrowed
// for the whole expansion: the item must outlive the Context.
struct SourceItem {
  const syntax::Syntax& item;  // the Struct or Enum node
  // Its outer attributes, `#[pin(__private(..))]` included (with those before the
  // none-delimited group of an `$i:item`): copies, in the form the attribute lookups take.
  syntax::SyntaxList attrs;
  const syntax::Syntax& vis;       // its Visibility as written (possibly empty)
  syntax::TokenTree ident;         // its name, with its span (and `r#` if raw)
  const syntax::Syntax& generics;  // its Generics node (possibly empty)
  // Its WhereClause, as written: possibly without predicates, and then printing nothing
  // (or a bare `where` if the user wrote one), which is valid wherever a clause may stand.
  const syntax::Syntax& where_clause;
  // `generics` and `where_clause` in the forms an impl for the item takes; made once for
  // the whole expansion, since most generated impls need them.
  syntax::SplitGenerics split;
};

// How the generated projection types are named and parameterised.
struct ProjectedType {
  // The visibility of the projection types and methods: `pub` lowered to `pub(crate)`.
  syntax::Syntax vis;
  syntax::TokenTree mut_name;    // `project = Name`, else `__{Item}Projection`
  syntax::TokenTree ref_name;    // `project_ref = Name`, else `__{Item}ProjectionRef`
  syntax::TokenTree owned_name;  // `project_replace = Name`, else `__{Item}ProjectionOwned`
  // The projection lifetime, a Lifetime node: `'pin`, or `'pin_`... when the item's own
  // lifetimes begin with that; call-site span.
  syntax::Syntax lifetime;
  // A Generics node: the item's parameters (bounds and defaults as written) with the
  // projection lifetime first. The where clause is not part of it: the item's own is
  // `SourceItem::where_clause`.
  syntax::Syntax generics;
  // A WhereClause node: the item's predicates, then `Item<..>: 'pin`; never empty.
  syntax::Syntax where_clause;
  // `generics` with the item's where clause, in the forms an impl takes.
  syntax::SplitGenerics split;
};

// The names that generated code declares inside the scoping block and the projection
// methods, each lengthened (see utils/fresh_names.hpp) so that the input spells none.
struct GeneratedNames {
  const InputNames& input;
  syntax::TokenTree self_ptr;     // `__self_ptr`: the value, in `project_replace`
  syntax::TokenTree replacement;  // `__replacement`: `project_replace`'s parameter
  syntax::TokenTree guard;        // `__guard`: the drop and overwrite guards
  syntax::TokenTree result;       // `__result`: the owned projection being built
  syntax::TokenTree pinned_self;  // `__pinned_self`: the pinned value in `Drop::drop`
  syntax::TokenTree packed_this;  // `this`: the packed-layout check's closure parameter
  syntax::TokenTree drop_trait;   // `{Item}MustNotImplDrop`, at the span of the item's name

  GeneratedNames(const InputNames& input, const syntax::TokenTree& item_name);
  // `__binding_{index}`: what the projection methods bind field `index` of a struct or
  // variant to, rather than to the field's own name, which a const or unit struct of the
  // user's could turn into a pattern. Each is made once, however many variants use it.
  const syntax::TokenTree& binding(std::size_t index);
  // The bindings made so far: as many as the most fields of one struct or variant.
  const syntax::TokenStream& bindings() const { return bindings_; }

 private:
  syntax::TokenStream bindings_;
};

struct Context {
  SourceItem source;
  ProjectedType projected;
  GeneratedNames names;
  // The runtime crate's path (utils/runtime_path.hpp): `::holdfast`, or `crate = path`'s.
  syntax::TokenStream runtime;
  // The declared types of the `#[pin]` fields, in the order the field visiting meets them
  // (for an enum: variant by variant); borrowed from the item.
  syntax::ArenaVec<const syntax::Syntax*> pinned_field_types;
  // Whether a field or variant name that the projection types repeat may be one that
  // rustc's naming lints report (see lints.hpp).
  bool field_name_may_warn = false;
  bool variant_name_may_warn = false;
  TypeKind kind;
  // The span of the `PinnedDrop` argument, when given.
  std::optional<syntax::Span> pinned_drop_span;
  UnpinMode unpin_mode;
  bool project_name_given = false;
  bool project_ref_name_given = false;
  ProjReplace project_replace;

  // Reads the arguments from `attrs` (the item's outer attributes) and derives names,
  // lifetime, visibility and generics of the projection types of `item` (a Struct or Enum
  // node, taken mutably only for a read-only walk). Fails on an argument error and on a
  // projection name equal to the item's name.
  // `names` holds the identifiers of the whole input, which must outlive the Context.
  static syntax::Result<Context> make(syntax::Syntax& item, syntax::SyntaxList attrs, TypeKind kind,
                                      const InputNames& names);
};

// A function imported under each of `names`, for the body that binds those names in a
// pattern. A name that a generated pattern binds would become a pattern of its own if the
// user's module had a const, unit struct or unit variant of that name in scope (the input
// spells none of these names, but the module around it may). A function of the name,
// imported in the body, shadows those there: a binding that resolves to a function is a new
// binding, as intended. Imported in the body and not around the whole output, it shadows
// nothing of the user's code that the output repeats (a field type `[u8; len!()]` whose
// macro names the user's `this`). One import of the runtime crate's `shield` costs the
// compiler far less than a function of each name, which it would check one by one.
syntax::TokenStream binding_shields(const Context& cx, syntax::TokenSpan names);

// The derive's output as it is built: what stands beside the user's item, and what goes
// inside the anonymous `const _: () = { ... };` scope.
struct GenerateTokens {
  syntax::TokenStream outside_scope;
  syntax::TokenStream inside_scope;

  // Appends to `outside_scope` when `outside`, else to `inside_scope`.
  void extend(bool outside, syntax::TokenStream tokens);
  // The whole output: `outside_scope`, then the scoping block with the runtime alias,
  // `inside_scope`, the `Unpin` items and the drop guard.
  syntax::TokenStream into_tokens(const Context& cx) &&;
};

}  // namespace holdfast::derive
