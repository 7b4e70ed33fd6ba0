/*
 * Turns one parsed item and its attributes into the Context that the generators work from. The
 * order matters: the lifetime is chosen while the tree may still be taken mutably, then the item's
 * parts are borrowed, the arguments read and checked, and the projection's generics built on
 * copies, so that the item's own generics stay as written.
 */
#include "holdfast/derive/context.hpp"

#include <string>
#include <utility>

#include "syntax/ast/items.hpp"
#include "syntax/generics_helpers.hpp"
#include "syntax/parse/items.hpp"
#include "syntax/quote.hpp"
#include "utils/lifetimes.hpp"
#include "utils/visibility.hpp"

namespace holdfast::derive {

using syntax::Error;
using syntax::Result;
using syntax::Span;
using syntax::Syntax;
using syntax::TokenTree;

namespace {

// A projection type named like the item would make the generated code refer to the one
// where it means the other.
Result<void> check_not_item_name(const Args& args, const TokenTree& ident) {
  // Arguments that were not given are null and skipped. The default names need no check: they add
  // a prefix and a suffix to the item's name, so they cannot equal it.
  const TokenTree* names[] = {args.project_name ? &*args.project_name : nullptr,
                              args.project_ref_name ? &*args.project_ref_name : nullptr,
                              args.project_replace.ident()};
  for (const TokenTree* name : names) {
    if (name && name->text() == ident.text()) {
      return Error::at(name->span(),
                       "name `" + name->text() + "` is the same as the original type name");
    }
  }
  return {};
}

// `'pin`, or `'pin_`, `'pin__`, ... when the item declares a lifetime beginning with it.
Syntax projection_lifetime(Syntax& item) {
  std::string name = "'pin";
  determine_lifetime_name(name, item);
  return make_lifetime(name, Span::call_site());
}

}  // namespace

Result<Context> Context::make(Syntax& item, syntax::SyntaxList attrs, TypeKind kind) {
  // Walked before anything borrows from the item: the walk takes the tree mutably.
  Syntax lifetime = projection_lifetime(item);

  const Syntax& item_generics = *syntax::item_generics(item);
  const Syntax& item_where_clause = *syntax::item_where_clause(item);
  SourceItem source{item,
                    std::move(attrs),
                    syntax::item_visibility(item),
                    syntax::ast::Item(item).name()->ident(),
                    item_generics,
                    item_where_clause,
                    syntax::split_for_impl(item_generics, item_where_clause)};
  // Read from `source.attrs`, because `attrs` was moved into `source` above.
  HF_TRY(Args args, parse_args(source.attrs));
  HF_CHECK(check_not_item_name(args, source.ident));

  // A copy, since the call below adds the projection lifetime to it: `<T>` becomes `<'pin, T>`,
  // while impls for the item still need `<T>`. The returned bound, `Item<T>: 'pin`, goes into a
  // copy of the where clause.
  Syntax generics = source.generics;
  Syntax bound =
      insert_lifetime_and_bound(generics, lifetime, source.split.type_generics, source.ident);
  Syntax where_clause = source.where_clause;
  syntax::append_where_predicate(where_clause, std::move(bound), Span::call_site());

  // Made before `generics` is moved away below, and with the item's own where clause, without the
  // added bound.
  syntax::SplitGenerics projected_split = syntax::split_for_impl(generics, source.where_clause);
  const TokenTree& ident = source.ident;
  // For an item `Foo` the defaults are `__FooProjection`, `__FooProjectionRef` and
  // `__FooProjectionOwned`. A bare `project_replace` has no ident and takes the default too.
  ProjectedType projected{
      determine_visibility(source.vis),
      args.project_name ? *args.project_name : syntax::format_ident("__", ident, "Projection"),
      args.project_ref_name ? *args.project_ref_name
                            : syntax::format_ident("__", ident, "ProjectionRef"),
      args.project_replace.ident() ? *args.project_replace.ident()
                                   : syntax::format_ident("__", ident, "ProjectionOwned"),
      std::move(lifetime),
      std::move(generics),
      std::move(where_clause),
      std::move(projected_split),
  };
  // The names above are filled in either way, so the two flags keep whether the user chose them;
  // parse_enum depends on that.
  return Context{std::move(source),
                 std::move(projected),
                 {},
                 kind,
                 args.pinned_drop_span,
                 args.unpin_mode,
                 args.project_name.has_value(),
                 args.project_ref_name.has_value(),
                 std::move(args.project_replace)};
}

}  // namespace holdfast::derive
