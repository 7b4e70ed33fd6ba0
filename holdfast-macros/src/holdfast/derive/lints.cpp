#include "holdfast/derive/lints.hpp"

#include "holdfast/derive/context.hpp"
#include "syntax/ast/common.hpp"
#include "syntax/quote.hpp"

namespace holdfast::derive {

using syntax::Span;
using syntax::Syntax;
using syntax::Template;
using syntax::TokenSpan;
using syntax::TokenStream;

TokenStream global_allowed_lints() {
  static const Template kGlobal(R"(
      deprecated,
      explicit_outlives_requirements,
      single_use_lifetimes,
      unreachable_pub,
      unused_tuple_struct_fields,
      clippy::unknown_clippy_lints,
      clippy::absolute_paths,
      clippy::min_ident_chars,
      clippy::pattern_type_mismatch,
      clippy::pub_with_shorthand,
      clippy::redundant_pub_crate,
      clippy::single_char_lifetime_names,
      clippy::type_repetition_in_bounds,
  )");
  return kGlobal();
}

// The projection types repeat the item's field types and names, and lints look at them
// there as on the item (clippy's `type_complexity` on an owned field, `non_snake_case` on a
// name): what the user allowed on the original must hold on the copy, which no attribute
// of the user's can reach. `expect` becomes `allow`, since the original fulfils it.
TokenStream user_allowances(syntax::SyntaxSlice attrs) {
  static const Template kAllow("#[allow #args]");
  TokenStream out;
  for (const Syntax& attr : attrs) {
    const syntax::ast::Meta meta = syntax::ast::Attribute(attr).meta();
    if (!meta.is("allow") && !meta.is("expect")) continue;
    if (const Syntax* args = meta.args()) kAllow.into(out, {{"args", *args}});
  }
  return out;
}

namespace {

bool ascii_digit(char c) { return c >= '0' && c <= '9'; }
bool ascii_lower_or_digit(char c) { return (c >= 'a' && c <= 'z') || ascii_digit(c); }
bool ascii_alphanumeric(char c) { return ascii_lower_or_digit(c) || (c >= 'A' && c <= 'Z'); }

// The name without the underscores around it, which both lints ignore.
std::string_view trim_underscores(std::string_view name) {
  const std::size_t first = name.find_first_not_of('_');
  if (first == std::string_view::npos) return {};
  return name.substr(first, name.find_last_not_of('_') - first + 1);
}

}  // namespace

// rustc's snake case: no uppercase letter and no `__` inside the name.
bool field_name_may_warn(std::string_view name) {
  const std::string_view inner = trim_underscores(name);
  char previous = '\0';
  for (const char c : inner) {
    if (c == '_' ? previous == '_' : !ascii_lower_or_digit(c)) return true;
    previous = c;
  }
  return false;
}

// rustc's camel case: no lowercase first letter, and no `_` inside the name next to a
// letter or another `_`. Of ASCII names, only digits may stand beside an inner `_`.
bool variant_name_may_warn(std::string_view name) {
  const std::string_view inner = trim_underscores(name);
  if (inner.empty()) return false;
  if (inner[0] >= 'a' && inner[0] <= 'z') return true;
  for (std::size_t i = 0; i < inner.size(); ++i) {
    const char c = inner[i];
    if (c != '_') {
      if (!ascii_alphanumeric(c)) return true;
      continue;
    }
    // Trimmed, the name neither starts nor ends with `_`: both neighbours exist.
    if (!ascii_digit(inner[i - 1]) || !ascii_digit(inner[i + 1])) return true;
  }
  return false;
}

ProjAllowedLints proj_allowed_lints(const Context& cx) {
  const TokenStream global = global_allowed_lints();
  const TokenStream none;
  TokenSpan global_mut = cx.project_name_given ? global : none;
  TokenSpan global_ref = cx.project_ref_name_given ? global : none;
  TokenSpan global_owned = cx.project_replace.ident() ? global : none;
  static const Template kEnumLints("variant_size_differences, clippy::large_enum_variant,");
  static const Template kMut(
      "#[allow(dead_code, #global #naming clippy::missing_docs_in_private_items, "
      "clippy::mut_mut)] #user");
  static const Template kRef(
      "#[allow(dead_code, #global #naming clippy::missing_docs_in_private_items, "
      "clippy::ref_option_ref)] #user");
  static const Template kOwned(
      "#[allow(dead_code, #global #naming #enum_lints "
      "clippy::missing_docs_in_private_items)] #user");
  // The projection types repeat the item's field and variant names: a name that the lint
  // reports on the item would be reported again for each of them.
  static const Template kFieldNaming("non_snake_case,");
  static const Template kVariantNaming("non_camel_case_types,");
  TokenStream naming;
  if (cx.field_name_may_warn) kFieldNaming.into(naming, {});
  if (cx.variant_name_may_warn) kVariantNaming.into(naming, {});
  const TokenStream enum_lints = cx.kind == TypeKind::Enum ? kEnumLints() : TokenStream();
  const TokenStream user = user_allowances(cx.source.attrs);
  return ProjAllowedLints{
      kMut({{"global", global_mut}, {"naming", naming}, {"user", user}}),
      kRef({{"global", global_ref}, {"naming", naming}, {"user", user}}),
      kOwned({{"global", global_owned},
              {"naming", naming},
              {"enum_lints", enum_lints},
              {"user", user}}),
  };
}

// `non_camel_case_types`: the default projection names and the helper items are formed
// from the item's name, so a lowercase name the user allowed on the item (`r#type`) would
// make them warn. `clippy::multiple_bound_locations`: the generated impls repeat the
// item's generics, and with them a parameter bounded both inline and in the where clause.
TokenStream scope_allowed_lints() {
  static const Template kScope(R"(
      #[allow(
          unused_qualifications,
          #global
          non_camel_case_types,
          clippy::elidable_lifetime_names,
          clippy::missing_const_for_fn,
          clippy::multiple_bound_locations,
          clippy::needless_lifetimes,
          clippy::semicolon_if_nothing_returned,
          clippy::use_self,
          clippy::used_underscore_binding
      )]
  )");
  return kScope({{"global", global_allowed_lints()}});
}

}  // namespace holdfast::derive
