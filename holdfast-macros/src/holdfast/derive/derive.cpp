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

// rustc gives a derive its item with the parameters that `#[cfg]` removed from fn pointer
// types and fn items taken out but their commas left (`fn(#[cfg(any())] u8, u16)` arrives
// as `fn(, u16)`), which it would refuse to parse back where the output repeats the field
// types. The parser reads those empty slots; this takes their commas out again.
class DropStrippedParamCommas : public syntax::VisitMut {
 public:
  Result<syntax::Descent> visit_TypeFnPtr(Syntax& node) override { return drop_in(node); }
  Result<syntax::Descent> visit_Fn(Syntax& node) override { return drop_in(node); }

 private:
  // A comma that opens the list or follows another: the mark of a removed parameter.
  static bool is_stray_comma(const Syntax& element, const Syntax* before) {
    return element.is_punct(',') && (!before || before->is_punct(','));
  }

  static bool has_stray_comma(const syntax::SyntaxList& params) {
    const Syntax* before = nullptr;
    for (const Syntax& element : params) {
      if (is_stray_comma(element, before)) return true;
      before = &element;
    }
    return false;
  }

  static syntax::SyntaxList without_stray_commas(const syntax::SyntaxList& params) {
    syntax::SyntaxList kept;
    for (const Syntax& element : params) {
      if (!is_stray_comma(element, kept.empty() ? nullptr : &kept.back())) kept.push_back(element);
    }
    return kept;
  }

  static Result<syntax::Descent> drop_in(Syntax& node) {
    const syntax::SyntaxList& children = node.children();
    for (std::size_t i = 0; i < children.size(); ++i) {
      if (!children[i].is_group(syntax::Delimiter::Parenthesis)) continue;
      if (has_stray_comma(children[i].children())) {
        Syntax& params = node.children_mut()[i];
        params.children_mut() = without_stray_commas(params.children());
      }
      break;
    }
    return syntax::Descent::Children;
  }
};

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
  HF_CHECK(DropStrippedParamCommas().visit(item));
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
