// Impl blocks, traits and trait aliases.
#include "syntax/parse/generics.hpp"
#include "syntax/parse/items_parts.hpp"
#include "syntax/parse/macros.hpp"
#include "syntax/parse/paths.hpp"
#include "syntax/parse/types.hpp"

namespace holdfast::syntax::items {

namespace {

void eat_qualifiers(Parser& p, SyntaxList& children,
                    std::initializer_list<std::string_view> keywords) {
  for (bool more = true; more;) {
    more = false;
    for (std::string_view k : keywords) more = more || p.eat_keyword(k, children);
  }
}

// `impl<` opens generics unless it starts a qualified self type, as in
// `impl <T as Trait>::Assoc { }`: generics begin with `>`, `#`, a lifetime, `const N`,
// or a name followed by `>`, `,`, `:` or `=`.
bool peek_impl_generics(const Parser& p) {
  if (!p.peek_punct("<")) return false;
  if (p.peek_punct(">", 1) || p.peek_punct("#", 1) || p.peek_lifetime(1)) return true;
  if (p.peek_keyword("const", 1)) return p.peek_ident(2);
  if (!p.peek_ident(1)) return false;
  return p.peek_punct(">", 2) || p.peek_punct(",", 2) || p.peek_punct(":", 2) ||
         p.peek_punct("=", 2);
}

// The trait of `impl Trait for`, parsed as a type: a TypePath's Path, or for a `$t:path`
// fragment the Path holding the group, as `$p:path` is parsed everywhere else. `ty` is
// the type just parsed, so its one-child shapes need no checks.
Result<Syntax> trait_path_of(Syntax ty) {
  if (ty.is(SyntaxKind::TypePath)) return std::move(ty.children_mut().front());
  if (ty.is(SyntaxKind::TypeGroup)) {
    Syntax& group = ty.children_mut().front();
    Syntax& inner = group.children_mut().front();
    if (inner.is(SyntaxKind::TypePath)) {
      inner = std::move(inner.children_mut().front());
      return Syntax::node(SyntaxKind::Path, std::move(group));
    }
  }
  return error_covering(ty, "expected a trait path");
}

Result<void> parse_where_and_items(Parser& p, SyntaxList& children) {
  HF_TRY(Syntax where, parse_where_clause(p));
  children.push_back(std::move(where));
  HF_TRY(Syntax list, parse_item_list(p));
  children.push_back(std::move(list));
  return {};
}

}  // namespace

// [`default`] [`unsafe`] [`const`] `impl` Generics [`const`] [`!`] [Path `for`] Type
// WhereClause ItemList.
Result<Syntax> parse_impl(Parser& p, SyntaxList children) {
  eat_qualifiers(p, children, {"default", "unsafe", "const"});
  HF_CHECK(p.expect_keyword("impl", children));
  if (peek_impl_generics(p)) {
    HF_TRY(Syntax generics, parse_generics(p));
    children.push_back(std::move(generics));
  } else {
    children.push_back(Syntax::node(SyntaxKind::Generics));
  }
  p.eat_keyword("const", children);
  // `impl !Trait for T`, but `impl ! { }` is an inherent impl of the never type.
  const bool negative =
      p.peek_punct("!") && !p.peek_group(Delimiter::Brace, 1) && p.eat_punct("!", children);
  if (negative) {
    HF_TRY(Syntax trait, parse_path(p, PathStyle::Type));
    children.push_back(std::move(trait));
    HF_CHECK(p.expect_keyword("for", children));
  }
  HF_TRY(Syntax ty, parse_type(p));
  // A negative impl has its trait already: a second `for` is no trait's.
  if (!negative && p.peek_keyword("for")) {
    HF_TRY(Syntax trait, trait_path_of(std::move(ty)));
    children.push_back(std::move(trait));
    p.bump_into(children);
    HF_TRY(Syntax self_ty, parse_type(p));
    ty = std::move(self_ty);
  }
  children.push_back(std::move(ty));
  HF_CHECK(parse_where_and_items(p, children));
  return Syntax::node(SyntaxKind::Impl, std::move(children));
}

// [`const`] [`unsafe`] [`auto`] `trait` Name Generics, then either `= Bounds ...;` of an
// alias or [`:` Bounds] WhereClause ItemList.
Result<Syntax> parse_trait(Parser& p, SyntaxList children) {
  eat_qualifiers(p, children, {"const", "unsafe", "auto"});
  HF_CHECK(p.expect_keyword("trait", children));
  HF_CHECK(parse_name(p, children));
  HF_TRY(Syntax generics, parse_generics(p));
  children.push_back(std::move(generics));
  if (p.eat_punct("=", children)) {
    HF_TRY(Syntax bounds, parse_bounds(p, true));
    children.push_back(std::move(bounds));
    HF_TRY(Syntax where, parse_where_clause(p));
    children.push_back(std::move(where));
    HF_CHECK(p.expect_punct(";", children));
    return Syntax::node(SyntaxKind::TraitAlias, std::move(children));
  }
  if (p.peek_punct(":") && !p.peek_punct("::")) {
    p.bump_into(children);
    HF_TRY(Syntax bounds, parse_bounds(p, true));
    children.push_back(std::move(bounds));
  }
  HF_CHECK(parse_where_and_items(p, children));
  return Syntax::node(SyntaxKind::Trait, std::move(children));
}

}  // namespace holdfast::syntax::items
