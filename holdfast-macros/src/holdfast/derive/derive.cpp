#include "holdfast/derive/derive.hpp"

#include <optional>
#include <utility>

#include "holdfast/derive/analysis.hpp"
#include "holdfast/derive/context.hpp"
#include "syntax/ast/items.hpp"
#include "syntax/generics_helpers.hpp"
#include "syntax/parse/items.hpp"
#include "syntax/parse/parser.hpp"
#include "utils/fresh_names.hpp"
#include "utils/receiver.hpp"

namespace holdfast::derive {

namespace ast = syntax::ast;
using syntax::Result;
using syntax::Syntax;
using syntax::SyntaxKind;
using syntax::TokenSpan;
using syntax::TokenStream;

namespace {

// The field types are copied into the projection types, where `Self` would mean the
// projection type: so `Self` in the item (`Item<'a, T, N>`) becomes the item's own type
// first. The walk starts at the item, the one item it enters.
Result<void> replace_self(Syntax& item) {
  const ast::Item view(item);
  const syntax::SplitGenerics split =
      syntax::split_for_impl(view.generics()->syntax(), view.where_clause()->syntax());
  const Syntax self_ty = syntax::item_type(view.name()->ident(), split.type_generics);
  ReplaceReceiver replace(self_ty);
  return replace.visit(item);
}

// The item inside none-delimited groups (`$i:item`) is the item, and its attributes are
// those before the groups (where the front end's stand) and those inside, in order.
Syntax& inner_item(Syntax& item, syntax::SyntaxList& attrs) {
  auto level = ast::ItemMut::cast(item);
  if (!level) return item;
  for (auto at = ast::Optional<ast::Item>(*level); at; at = at->grouped()) {
    for (ast::Attribute attr : at->attrs()) attrs.push_back(attr.syntax());
  }
  return level->inner_mut().syntax_mut();
}

// Generated code reaches the runtime crate through `_holdfast`, an item of the scoping
// block; were the input to spell it too (say, a field of type `_holdfast::Marker`), the
// field's path would mean the runtime crate's item instead of the user's.
Result<void> check_runtime_alias_unused(const InputNames& names) {
  if (auto spelled = names.first_span("_holdfast")) {
    return syntax::Error::at(
        *spelled, "`_holdfast` is reserved for the code #[holdfast] generates; rename it");
  }
  return {};
}

}  // namespace

Result<TokenStream> parse_derive(TokenSpan input) {
  const InputNames names(input);
  HF_CHECK(check_runtime_alias_unused(names));
  syntax::Parser p(input);
  HF_TRY(Syntax parsed, syntax::parse_item(p));
  HF_CHECK(p.expect_end());
  syntax::SyntaxList attrs;
  Syntax& item = inner_item(parsed, attrs);
  const SyntaxKind kind = item.kind();
  if (kind != SyntaxKind::Struct && kind != SyntaxKind::Enum) {
    return syntax::error_covering(parsed,
                                  "#[holdfast] attribute may only be used on structs or enums");
  }
  HF_CHECK(replace_self(item));
  GenerateTokens generate;
  if (kind == SyntaxKind::Struct) {
    HF_TRY(Context cx, Context::make(item, std::move(attrs), TypeKind::Struct, names));
    HF_CHECK(parse_struct(cx, ast::Struct(item).fields(), generate));
    return std::move(generate).into_tokens(cx);
  }
  HF_TRY(Context cx, Context::make(item, std::move(attrs), TypeKind::Enum, names));
  const ast::Enum enum_item(item);
  HF_CHECK(parse_enum(cx, enum_item.braces(), enum_item.variants(), generate));
  return std::move(generate).into_tokens(cx);
}

}  // namespace holdfast::derive
