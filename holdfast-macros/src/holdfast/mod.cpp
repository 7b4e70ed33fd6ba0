/*
 * Passes the macro input to the attribute's front end or the derive's parser and flattens the
 * Result into plain tokens, so a failure reaches the caller as compile errors in the output, not
 * as an error value.
 */
#include "holdfast/mod.hpp"

#include <utility>

#include "holdfast/attribute.hpp"
#include "holdfast/derive/derive.hpp"
#include "syntax/result.hpp"

namespace holdfast {

namespace {

// A failed expansion becomes its compile errors, and nothing else.
syntax::TokenStream or_compile_error(syntax::Result<syntax::TokenStream> result) {
  if (result.ok()) return std::move(result).value();
  return result.error().to_compile_error();
}

}  // namespace

syntax::TokenStream attribute(syntax::TokenSpan args, syntax::TokenStream input) {
  return or_compile_error(front_end::parse_attribute(args, std::move(input)));
}

syntax::TokenStream internal_derive(syntax::TokenStream input) {
  return or_compile_error(derive::parse_derive(input));
}

}  // namespace holdfast
