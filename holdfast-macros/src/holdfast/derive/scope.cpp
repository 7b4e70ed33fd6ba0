// The assembly of the derive's output: the projection types the user named, then one
// anonymous `const` block holding everything else.
#include <utility>

#include "holdfast/derive/context.hpp"
#include "holdfast/derive/drop.hpp"
#include "holdfast/derive/lints.hpp"
#include "holdfast/derive/unpin.hpp"
#include "syntax/quote.hpp"

namespace holdfast::derive {

using syntax::Span;
using syntax::Template;
using syntax::TokenStream;
using syntax::TokenTree;

void GenerateTokens::extend(bool outside, TokenStream tokens) {
  TokenStream& to = outside ? outside_scope : inside_scope;
  to.splice(to.end(), std::move(tokens));
}

// Inside the block the generated items cannot be named from the user's code, and the
// runtime crate is reachable as `_holdfast` whatever the user's crate calls it or shadows.
//
//   #allowed_lints
//   const _: () = {
//       #[allow(unused_imports)]
//       use #runtime as _holdfast;
//       #inside_scope
//       #unpin_impl
//       #drop_impl
//   };
//
// The block's contents are most of the output, so they are moved into the block's group
// rather than copied through a template.
// A name that a generated pattern binds would become a pattern of its own if the user's
// module had a const, unit struct or unit variant of that name in scope (the input spells
// none of these names, but the module around it may). A function of each such name,
// declared in the block, shadows those for everything inside: a binding that resolves to
// a function is a new binding, as intended.
TokenStream binding_shields(const Context& cx) {
  const GeneratedNames& names = cx.names;
  syntax::ArenaVec<TokenStream> locals;
  for (const TokenTree& binding : names.bindings()) locals.push_back({binding});
  if (cx.project_replace.span()) {
    for (const TokenTree* local :
         {&names.self_ptr, &names.replacement, &names.guard, &names.result}) {
      locals.push_back({*local});
    }
  }
  if (cx.pinned_drop_span) locals.push_back({names.pinned_self});
  if (cx.kind == TypeKind::Struct) locals.push_back({names.packed_this});
  static const Template kShields(R"(
      #(#[allow(dead_code, clippy::missing_const_for_fn)] fn #local() {})*
  )");
  return kShields({{"local", locals}});
}

TokenStream GenerateTokens::into_tokens(const Context& cx) && {
  static const Template kHead("#allowed_lints const _: () =");
  static const Template kAlias("#[allow(unused_imports)] use #runtime as _holdfast;");
  static const Template kEnd(";");
  TokenStream block = kAlias({{"runtime", cx.runtime}});
  block.splice(block.end(), binding_shields(cx));
  block.splice(block.end(), std::move(inside_scope));
  block.splice(block.end(), make_unpin_impl(cx));
  block.splice(block.end(), make_drop_impl(cx));

  TokenStream out = std::move(outside_scope);
  kHead.into(out, {{"allowed_lints", scope_allowed_lints()}});
  out.push_back(TokenTree::group(syntax::Delimiter::Brace, std::move(block), Span::call_site()));
  kEnd.into(out);
  return out;
}

}  // namespace holdfast::derive
