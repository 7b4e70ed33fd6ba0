// An item and its expansion Context as the derive builds them, for tests of the generators
// that read nothing but the Context: the Unpin items, the drop glue, the packed check.
#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "holdfast/derive/context.hpp"
#include "parse_test_support.hpp"
#include "syntax/ast/items.hpp"
#include "syntax/parse/items.hpp"
#include "syntax/parse/parser.hpp"
#include "testing/source.hpp"
#include "utils/attrs.hpp"

namespace holdfast::testing {

class ContextFixture {
 public:
  // `text`: one struct or enum carrying the private `#[pin(__private(..))]` attribute.
  explicit ContextFixture(std::string_view text) : ContextFixture(text, nullptr) {}
  // The same after `edit` changed the lexed tokens (to put in none-delimited groups, as
  // macro_rules fragments make them).
  ContextFixture(std::string_view text, void (*edit)(syntax::TokenStream&)) : source_(text) {
    tokens_ = source_.tokens();
    if (edit) edit(tokens_);
    names_.emplace(tokens_);
    syntax::Parser p(tokens_);
    auto item = syntax::parse_item(p);
    EXPECT_TRUE(item.ok()) << text;
    if (!item.ok()) return;
    item_ = std::move(item).value();
    const syntax::ast::Item view(*item_);
    derive::TypeKind kind = view.inner_kind() == syntax::SyntaxKind::Enum
                                ? derive::TypeKind::Enum
                                : derive::TypeKind::Struct;
    auto cx = derive::Context::make(*item_, view.attrs().copy(), kind, *names_);
    if (!cx.ok()) {
      error_ = source_.describe(cx.error());
      return;
    }
    cx_.emplace(std::move(cx).value());
    collect_pinned_field_types();
  }
  ContextFixture(const ContextFixture&) = delete;
  ContextFixture& operator=(const ContextFixture&) = delete;

  const Source& source() const { return source_; }
  const syntax::Syntax& item() const { return *item_; }
  // Null (and the test failed) when the Context could not be built.
  // The error of Context::make, as Source::describe shows it; empty when it succeeded.
  const std::string& error() const { return error_; }
  const derive::Context* cx() const {
    EXPECT_TRUE(cx_.has_value()) << error_;
    return cx_ ? &*cx_ : nullptr;
  }

 private:
  // What the field visiting records: the types of the `#[pin]` fields, variant by variant.
  void collect_pinned_field_types() {
    namespace ast = syntax::ast;
    const syntax::Syntax& inner = ast::Item(*item_).inner().syntax();
    std::vector<ast::Optional<ast::FieldList>> holders;
    if (cx_->kind == derive::TypeKind::Enum) {
      for (ast::Variant v : ast::Enum(inner).variants()) holders.push_back(v.fields());
    } else {
      holders.push_back(ast::Struct(inner).fields());
    }
    for (const auto& fields : holders) {
      if (!fields) continue;
      for (ast::Field field : fields->fields()) {
        for (ast::Attribute attr : field.attrs()) {
          if (attribute_is(attr.syntax(), "pin")) {
            cx_->pinned_field_types.push_back(&field.ty().syntax());
            break;
          }
        }
      }
    }
  }

  Source source_;
  syntax::TokenStream tokens_;
  std::optional<InputNames> names_;
  std::optional<syntax::Syntax> item_;
  std::optional<derive::Context> cx_;
  std::string error_;
};

// The tokens with the span each carries: `tok@S` at `marked`, `tok@c` at the call site,
// `tok@line:col` elsewhere (tokens taken from the input). A group shows its delimiters'
// spans: `(@S ... )@S`.
inline std::string spans_of(syntax::TokenSpan tokens, const Source& source, syntax::Span marked) {
  auto mark = [&](syntax::Span span) -> std::string {
    if (span == marked) return "@S";
    if (span.is_call_site()) return "@c";
    return "@" + source.where(span);
  };
  std::string out;
  for (const syntax::TokenTree& t : tokens) {
    if (!out.empty()) out += ' ';
    if (t.is_group()) {
      std::string open(syntax::TokenTree::group(t.delimiter(), {}, t.span()).to_string());
      std::string inner = spans_of(t.stream(), source, marked);
      out += open.substr(0, open.size() / 2) + mark(t.span_open()) + " " + inner + " " +
             open.substr(open.size() / 2) + mark(t.span_close());
    } else {
      out += std::string(t.to_string()) + mark(t.span());
    }
  }
  return out;
}

}  // namespace holdfast::testing
