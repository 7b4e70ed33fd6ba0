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
using syntax::TokenStream;

void GenerateTokens::extend(bool outside, TokenStream tokens) {
  TokenStream& to = outside ? outside_scope : inside_scope;
  if (to.empty()) {
    to = std::move(tokens);
  } else {
    to.insert(to.end(), std::make_move_iterator(tokens.begin()),
              std::make_move_iterator(tokens.end()));
  }
}

// Inside the block the generated items cannot be named from the user's code, and the
// runtime crate is reachable as `_holdfast` whatever the user's crate calls it or shadows.
TokenStream GenerateTokens::into_tokens(const Context& cx) && {
  const TokenStream unpin_impl = make_unpin_impl(cx);
  const TokenStream drop_impl = make_drop_impl(cx);
  TokenStream out = std::move(outside_scope);
  syntax::quote_into(out, Span::call_site(), R"(
      #allowed_lints
      const _: () = {
          #[allow(unused_extern_crates)]
          extern crate holdfast as _holdfast;
          #inside_scope
          #unpin_impl
          #drop_impl
      };
  )",
                     {{"allowed_lints", scope_allowed_lints()},
                      {"inside_scope", inside_scope},
                      {"unpin_impl", unpin_impl},
                      {"drop_impl", drop_impl}});
  return out;
}

}  // namespace holdfast::derive
