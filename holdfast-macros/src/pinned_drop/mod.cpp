#include "pinned_drop/mod.hpp"

#include <optional>
#include <utility>

#include "holdfast/args.hpp"
#include "pinned_drop/expand.hpp"
#include "pinned_drop/validate.hpp"
#include "syntax/ast/items.hpp"
#include "syntax/generics_helpers.hpp"
#include "syntax/parse/items.hpp"
#include "syntax/quote.hpp"
#include "syntax/result.hpp"
#include "utils/runtime_path.hpp"

namespace holdfast::pinned_drop {

using syntax::Error;
using syntax::Parser;
using syntax::Result;
using syntax::Span;
using syntax::Syntax;
using syntax::SyntaxKind;
using syntax::TokenSpan;
using syntax::TokenStream;

namespace {

// The first token after the item's attributes: where an impl block should have begun.
Span item_start(const Syntax& item) {
  for (const Syntax& c : item.children()) {
    if (c.is(SyntaxKind::Attribute)) continue;
    if (auto span = c.first_span()) return *span;
  }
  return Span::call_site();
}

Result<Syntax> parse_impl_block(TokenSpan input) {
  Parser p(input);
  HF_TRY(Syntax item, syntax::parse_item(p));
  if (syntax::ast::Item(item).inner_kind() != SyntaxKind::Impl)
    return Error::at(item_start(item), "expected `impl`");
  HF_CHECK(p.expect_end());
  return item;
}

// Stands in for the rejected block, written from the block as the user wrote it. Its
// `unsafe fn drop` does nothing, so no call of it can be unsound; it is `unsafe` because the
// trait declares it so. The crate does not build anyway: the error comes with it.
TokenStream placeholder_impl(const Syntax& item, TokenSpan runtime) {
  const syntax::ast::Impl impl(syntax::ast::Item(item).inner().syntax());
  syntax::SplitGenerics generics =
      syntax::split_for_impl(impl.generics().syntax(), impl.where_clause().syntax());
  static const syntax::Template kPlaceholder(R"(
      impl #impl_generics #runtime::__private::PinnedDrop for #self_ty #where_clause {
          unsafe fn drop(self: #runtime::__private::Pin<&mut Self>) {}
      }
  )");
  return kPlaceholder({{"runtime", runtime},
                       {"impl_generics", generics.impl_generics},
                       {"self_ty", impl.self_type().syntax()},
                       {"where_clause", generics.where_clause}});
}

TokenStream error_output(const Error& error, const Syntax& item,
                         const std::optional<TokenStream>& crate_path) {
  TokenStream out = error.to_compile_error();
  if (path_type(syntax::ast::Impl(syntax::ast::Item(item).inner().syntax()).self_type().syntax())) {
    TokenStream placeholder = placeholder_impl(item, runtime_path(crate_path));
    out.insert(out.end(), placeholder.begin(), placeholder.end());
  }
  return out;
}

}  // namespace

TokenStream attribute(TokenSpan args, Syntax item, const InputNames& names) {
  Result<std::optional<TokenStream>> crate_path = parse_pinned_drop_args(args);
  if (!crate_path.ok()) return error_output(crate_path.error(), item, std::nullopt);
  Result<void> checked = validate_impl(item);
  if (!checked.ok()) return error_output(checked.error(), item, crate_path.value());
  Result<void> expanded = expand_impl(item, names, crate_path.value());
  if (!expanded.ok()) return error_output(expanded.error(), item, crate_path.value());
  return syntax::print(item);
}

TokenStream pinned_drop(TokenStream args, TokenStream input) {
  const InputNames names(input);
  Result<Syntax> item = parse_impl_block(input);
  if (!item.ok()) return item.error().to_compile_error();
  return attribute(args, std::move(item).value(), names);
}

}  // namespace holdfast::pinned_drop
