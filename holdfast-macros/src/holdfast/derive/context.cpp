/*
 * Prepares what the generators read before they run: `Context::make` borrows the parts of the
 * item, parses the arguments, refuses names that clash, and works out the names, lifetime,
 * generics and where clause of the projection types. `GeneratedNames` supplies the identifiers
 * used inside generated bodies, making the field bindings on demand. Both draw on the same
 * `InputNames`, so what they invent differs from every identifier in the input. The order inside
 * `make` matters, because the item is walked mutably before it is borrowed and several locals are
 * moved at the end.
 */
#include "holdfast/derive/context.hpp"

#include <array>
#include <utility>

#include "syntax/ast/items.hpp"
#include "syntax/generics_helpers.hpp"
#include "syntax/parse/items.hpp"
#include "syntax/quote.hpp"
#include "syntax/text.hpp"
#include "utils/lifetimes.hpp"
#include "utils/runtime_path.hpp"
#include "utils/visibility.hpp"

namespace holdfast::derive {

using syntax::Error;
using syntax::Result;
using syntax::Span;
using syntax::Syntax;
using syntax::TokenTree;

namespace {

// `format_ident`'s name, lengthened until the input spells no identifier so.
TokenTree fresh_format_ident(const InputNames& names, std::string_view prefix,
                             const TokenTree& ident, std::string_view suffix) {
  // For `Foo` with `__` and `Projection` this starts from `__FooProjection`; the span stays that
  // of the formatted identifier even if the name is lengthened.
  TokenTree formatted = syntax::format_ident(prefix, ident, suffix);
  return names.fresh_ident(formatted.text(), formatted.span());
}

// The projection names the arguments give, in the order `project`, `project_ref`,
// `project_replace`; null where one is not given.
std::array<const TokenTree*, 3> given_names(const Args& args) {
  // The pointers lead into `args`, so they are good only while it lives and is not moved from. A
  // bare `project_replace` counts as not given.
  return {args.project_name ? &*args.project_name : nullptr,
          args.project_ref_name ? &*args.project_ref_name : nullptr, args.project_replace.ident()};
}

// A projection type named like the item would make the generated code refer to the one
// where it means the other.
Result<void> check_not_item_name(const Args& args, const TokenTree& ident) {
  // Only names from the arguments need this: default names are made fresh against the input, which
  // spells the item's own name.
  for (const TokenTree* name : given_names(args)) {
    if (name && name->text() == ident.text()) {
      return Error::at(name->span(), syntax::cat({"name `", name->text(),
                                                  "` is the same as the original type name"}));
    }
  }
  return {};
}

// A generic parameter named like a projection type, or like the item itself, would make
// the generated code (`impl<P> S<P> { fn project(..) -> P<'pin, P> }`) name the parameter
// where it means the type.
Result<void> check_not_parameter_name(const Args& args, const Syntax& generics,
                                      const TokenTree& ident) {
  const std::array<const TokenTree*, 3> names = given_names(args);
  // Type and const parameters are checked alike. Lifetime parameters are left out, since Rust
  // keeps them in a namespace of their own.
  syntax::ArenaVec<const Syntax*> params = syntax::type_params(generics);
  for (const Syntax* param : syntax::const_params(generics)) params.push_back(param);
  for (const Syntax* param : params) {
    const TokenTree& param_name = syntax::ast::GenericParam(*param).ident();
    // This clash involves no argument, so the error sits on the parameter. The one below sits on
    // the argument's name: for `struct S<P>` with `project = P`, that is the `P` after `project
    // =`.
    if (param_name.text() == ident.text()) {
      return Error::at(param_name.span(),
                       syntax::cat({"generic parameter `", param_name.text(),
                                    "` has the same name as the original type"}));
    }
    for (const TokenTree* name : names) {
      if (name && name->text() == param_name.text()) {
        return Error::at(name->span(), syntax::cat({"name `", name->text(),
                                                    "` is the same as a generic parameter of the "
                                                    "original type"}));
      }
    }
  }
  return {};
}

// `'pin`, or `'pin_`, `'pin__`, ... when the item declares a lifetime beginning with it.
Syntax projection_lifetime(Syntax& item) {
  return make_lifetime(determine_lifetime_name("'pin", item), Span::call_site());
}

}  // namespace

// Keeps a reference to `input` because `binding` asks for more names later, so the `InputNames`
// must outlive this object.
GeneratedNames::GeneratedNames(const InputNames& input, const TokenTree& item_name)
    : input(input),
      self_ptr(input.fresh_ident("__self_ptr", Span::call_site())),
      replacement(input.fresh_ident("__replacement", Span::call_site())),
      guard(input.fresh_ident("__guard", Span::call_site())),
      result(input.fresh_ident("__result", Span::call_site())),
      pinned_self(input.fresh_ident("__pinned_self", Span::call_site())),
      packed_this(input.fresh_ident("this", Span::call_site())),
      drop_trait(fresh_format_ident(input, "", item_name, "MustNotImplDrop")) {}

// Fills the list up to `index`, so position i holds the name made from `__binding_i`: a first call
// with 2 creates 0, 1 and 2. Later calls with a smaller index return the same tokens, so pattern
// and body agree.
const TokenTree& GeneratedNames::binding(std::size_t index) {
  while (bindings_.size() <= index) {
    bindings_.push_back(
        input.fresh_ident(syntax::cat({"__binding_", bindings_.size()}), Span::call_site()));
  }
  return bindings_[index];
}

Result<Context> Context::make(Syntax& item, syntax::SyntaxList attrs, TypeKind kind,
                              const InputNames& names) {
  // Walked before anything borrows from the item: the walk takes the tree mutably.
  Syntax lifetime = projection_lifetime(item);

  const syntax::ast::Item view(item);
  const Syntax& item_generics = view.generics()->syntax();
  const Syntax& item_where_clause = view.where_clause()->syntax();
  SourceItem source{item,
                    std::move(attrs),
                    view.visibility().syntax(),
                    view.name()->ident(),
                    item_generics,
                    item_where_clause,
                    syntax::split_for_impl(item_generics, item_where_clause)};
  // `attrs` was moved into `source` above, so the arguments have to be read from there.
  HF_TRY(Args args, parse_args(source.attrs));
  HF_CHECK(check_not_item_name(args, source.ident));
  HF_CHECK(check_not_parameter_name(args, source.generics, source.ident));

  // The lifetime goes into a separate value, as impls for the item itself need the generics
  // without it. For `struct S<T>` this becomes `<'pin, T>`, and the returned bound is `S<T>:
  // 'pin`.
  Syntax generics = source.generics;
  Syntax bound =
      insert_lifetime_and_bound(generics, lifetime, source.split.type_generics, source.ident);
  Syntax where_clause = source.where_clause;
  syntax::append_where_predicate(where_clause, std::move(bound), Span::call_site());

  // Has to come after the lifetime is inserted and before `generics` is moved below. It takes the
  // item's own where clause, not the extended one.
  syntax::SplitGenerics projected_split = syntax::split_for_impl(generics, source.where_clause);
  const TokenTree& ident = source.ident;
  ProjectedType projected{
      determine_visibility(source.vis),
      args.project_name ? *args.project_name : fresh_format_ident(names, "__", ident, "Projection"),
      args.project_ref_name ? *args.project_ref_name
                            : fresh_format_ident(names, "__", ident, "ProjectionRef"),
      args.project_replace.ident() ? *args.project_replace.ident()
                                   : fresh_format_ident(names, "__", ident, "ProjectionOwned"),
      std::move(lifetime),
      std::move(generics),
      std::move(where_clause),
      std::move(projected_split),
  };
  // Must be built before the return: `ident` refers into `source`, which is moved there.
  GeneratedNames generated(names, ident);
  // Initialised by position, so the order must match the members of `Context`; the adjacent flags
  // would swap without a type error. The empty list and the two `false` values are the
  // accumulators. The two `has_value()` flags keep whether a name was given, which the names in
  // `projected` no longer show.
  return Context{std::move(source),
                 std::move(projected),
                 std::move(generated),
                 runtime_path(args.crate_path),
                 {},
                 false,
                 false,
                 kind,
                 args.pinned_drop_span,
                 args.unpin_mode,
                 args.project_name.has_value(),
                 args.project_ref_name.has_value(),
                 std::move(args.project_replace)};
}

}  // namespace holdfast::derive
