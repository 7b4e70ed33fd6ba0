#include "holdfast/derive/packed.hpp"

#include <utility>

#include "holdfast/derive/context.hpp"
#include "syntax/ast/items.hpp"
#include "syntax/generics_helpers.hpp"
#include "syntax/internal_error.hpp"
#include "syntax/parse_pieces.hpp"
#include "syntax/quote.hpp"
#include "utils/attrs.hpp"

namespace holdfast::derive {

namespace {

using syntax::Result;
using syntax::Span;
using syntax::Syntax;
using syntax::SyntaxKind;
using syntax::SyntaxList;
using syntax::TokenSpan;
using syntax::TokenStream;
using syntax::TokenTree;

// The items inside `repr(...)`. The whole list is parsed before any item is looked at, so
// a malformed list is reported as such.
Result<SyntaxList> parse_repr_list(const Syntax& args_group) {
  // The parser takes attribute arguments whole, so they are read where they are.
  const TokenSpan* contents = args_group.kept_tokens();
  if (!contents) internal_error("attribute arguments that are not the parser's own tokens");
  HF_TRY(SyntaxList elements, syntax::parse_meta_list(*contents));
  SyntaxList items;
  for (Syntax& element : elements) {
    if (!element.is_token()) items.push_back(std::move(element));
  }
  return items;
}

// The first `packed` hint of the item's `repr` attributes, as an error; `is_enum` selects
// the message.
Result<void> reject_packed_hints(const SourceItem& source, bool is_enum) {
  for (const Syntax& attr : source.attrs) {
    const Syntax* args = syntax::ast::Attribute(attr).meta().args();
    if (!args || !attribute_is(attr, "repr")) continue;
    HF_TRY(SyntaxList items, parse_repr_list(*args));
    for (const Syntax& item : items) {
      // Errors cover the item itself, not a `$m:meta` group around it, whose span is that
      // of the `$m` in the macro's definition: so they point at what the user wrote.
      const syntax::ast::Meta hint = syntax::ast::Meta::of_list_item(item);
      if (!hint.is("packed")) continue;
      const Syntax& meta = hint.syntax();
      if (is_enum) {
        return syntax::error_covering(
            meta, "#[repr(packed)] attribute should be applied to a struct or union");
      }
      if (hint.name_value()) {
        return syntax::error_covering(meta,
                                      "#[repr(packed)] attribute should not be name-value pair");
      }
      return syntax::error_covering(
          meta, "#[holdfast] attribute may not be used on #[repr(packed)] types");
    }
  }
  return {};
}

// `&this.name` or `&this.0` for each field, in order; none for a unit struct.
syntax::ArenaVec<TokenStream> field_references(const Syntax& fields_or_struct,
                                               const syntax::TokenTree& this_) {
  auto fields = syntax::ast::FieldList::cast(fields_or_struct);
  if (!fields) {
    fields = syntax::ast::Struct(syntax::ast::Item(fields_or_struct).inner().syntax()).fields();
  }
  syntax::ArenaVec<TokenStream> refs;
  if (!fields) return refs;
  std::size_t i = 0;
  for (syntax::ast::Field field : fields->fields()) {
    auto name = field.name();
    syntax::TokenTree index = syntax::index_literal(i++, Span::call_site());
    static const syntax::Template kFieldRef("&#this.#field");
    refs.push_back(name ? kFieldRef({{"this", this_}, {"field", name->syntax()}})
                        : kFieldRef({{"this", this_}, {"field", index}}));
  }
  return refs;
}

// A closure that borrows every field and is never called, a statement of `project`'s body:
// it names nothing, so no name of it can stand for a user's item in the code the output
// repeats (a field type `[u8; len!()]` whose macro names a const of the user's). Its
// parameter is one of the body's locals, which the body's shield covers (see
// binding_shields).
//
// Soundness: projection hands out references to the fields of a pinned value, which must
// be aligned. The compiler refuses a reference to a field of a packed struct (an error on
// today's compilers; under the two lints named here on older ones, where `forbid` makes
// them errors that no inner `allow` can lower), so if the struct's layout is packed in any
// way the attribute scan missed, the body does not compile.
TokenStream check_statement(const Context& cx, const Syntax& fields) {
  const TokenTree& this_ = cx.names.packed_this;
  syntax::ArenaVec<TokenStream> refs = field_references(fields, this_);
  static const syntax::Template kCheck(R"(
      #[forbid(unaligned_references, safe_packed_borrows)]
      let _ = |#this: &Self| {
          #(let _ = #field_refs;)*
      };
  )");
  return kCheck({{"this", this_}, {"field_refs", refs}});
}

}  // namespace

Result<TokenStream> ensure_not_packed(const Context& cx, const Syntax* fields) {
  HF_CHECK(reject_packed_hints(cx.source, fields == nullptr));
  if (!fields) return TokenStream{};
  return check_statement(cx, *fields);
}

}  // namespace holdfast::derive
