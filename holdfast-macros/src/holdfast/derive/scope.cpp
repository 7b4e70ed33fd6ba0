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
using syntax::TokenSpan;
using syntax::TokenStream;
using syntax::TokenTree;

void GenerateTokens::extend(bool outside, TokenStream tokens) {
  TokenStream& to = outside ? outside_scope : inside_scope;
  to.splice(to.end(), std::move(tokens));
}

TokenStream binding_shields(const Context& cx, TokenSpan names) {
  if (names.empty()) return {};
  // The crate's path, not the `_holdfast` alias: an edition-2015 `use` path starts at the
  // crate root, where the alias is not.
  static const Template kShields(R"(
      #[allow(unused_imports)]
      use #runtime::__private::{#(shield as #local),*};
  )");
  return kShields({{"runtime", cx.runtime}, {"local", syntax::each_token(names)}});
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
TokenStream GenerateTokens::into_tokens(const Context& cx) && {
  static const Template kHead("#allowed_lints const _: () =");
  static const Template kAlias("#[allow(unused_imports)] use #runtime as _holdfast;");
  static const Template kEnd(";");
  TokenStream block = kAlias({{"runtime", cx.runtime}});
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
