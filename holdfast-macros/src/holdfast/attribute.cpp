#include "holdfast/attribute.hpp"

#include <optional>
#include <utility>

#include "holdfast/args.hpp"
#include "syntax/parse/attributes.hpp"
#include "syntax/parse/visibility.hpp"
#include "syntax/quote.hpp"
#include "utils/attrs.hpp"

namespace holdfast::front_end {

using syntax::Error;
using syntax::Parser;
using syntax::Result;
using syntax::Span;
using syntax::TokenSpan;
using syntax::TokenStream;

namespace {

// The item keyword is looked at past the visibility without consuming it: the body keeps
// the visibility.
Result<bool> is_struct_or_enum(const Parser& p) {
  Parser ahead = p;
  HF_CHECK(syntax::parse_visibility(ahead));
  return ahead.peek_keyword("struct") || ahead.peek_keyword("enum");
}

}  // namespace

Result<Input> parse_input(Parser& p) {
  Input input;
  HF_TRY(input.attrs, syntax::parse_outer_attributes(p));
  HF_TRY(bool accepted, is_struct_or_enum(p));
  if (!accepted) {
    // The outer attributes are already consumed, so the error covers the item from its visibility
    // on.
    return Error::covering(p.take_rest(),
                           "#[holdfast] attribute may only be used on structs or enums");
  }
  SliceExt attrs(input.attrs);
  if (const syntax::Syntax* pin = attrs.find("pin")) {
    return syntax::error_covering(
        *pin, "#[pin] attribute may only be used on fields of structs or variants");
  }
  if (const syntax::Syntax* again = attrs.find("holdfast")) {
    return syntax::error_covering(*again, "duplicate #[holdfast] attribute");
  }
  input.body = p.take_rest();
  return input;
}

Result<TokenStream> parse_attribute(TokenSpan args, TokenStream input) {
  Parser p(input);
  HF_TRY(Input item, parse_input(p));
  static const syntax::Template kRewrittenItem(R"(
      #(#attrs)*
      #[derive(#runtime::__private::__HoldfastInternalDerive)]
      #[pin(__private(#args))]
      #body
  )");
  // Not `runtime_path`'s default: the derive's call-site span is this path's, so a path
  // resolved at this crate's edition would make the derive's own locals hygienic against
  // the user's tokens it copies. At the call site, `::holdfast` is found wherever the
  // crate can name the dependency `holdfast` (also `extern crate hf as holdfast;`).
  static const syntax::Template kDefaultRuntime("::holdfast");
  const std::optional<TokenStream> crate_path = find_crate_path(args);
  return kRewrittenItem({{"attrs", item.attrs},
                         {"runtime", crate_path ? *crate_path : kDefaultRuntime()},
                         {"args", args},
                         {"body", item.body}});
}

}  // namespace holdfast::front_end
