// Functions: qualifiers, parameters (receivers included), return type and body.
#include "syntax/parse/attributes.hpp"
#include "syntax/parse/generics.hpp"
#include "syntax/parse/items.hpp"
#include "syntax/parse/items_parts.hpp"
#include "syntax/parse/macros.hpp"
#include "syntax/parse/patterns.hpp"
#include "syntax/parse/statements.hpp"
#include "syntax/parse/types.hpp"

namespace holdfast::syntax::items {

namespace {

// `self`, `mut self`, `&self`, `&mut self`, `&'a self`, `&'a mut self`, and the pinned
// `&pin mut self`, `&'a pin const self` (unstable).
bool peek_self_param(const Parser& p) {
  std::size_t n = 0;
  if (p.peek_punct("&")) {
    n = 1 + p.lifetime_trees(1);
    if (p.peek_keyword("pin", n) &&
        (p.peek_keyword("mut", n + 1) || p.peek_keyword("const", n + 1))) {
      n += 2;
    } else if (p.peek_keyword("mut", n)) {
      ++n;
    }
  } else if (p.peek_keyword("mut")) {
    n = 1;
  }
  return p.peek_keyword("self", n) && !p.peek_punct("::", n + 1);
}

Result<Syntax> parse_self_param(Parser& p, SyntaxList children) {
  bool reference = p.eat_punct("&", children);
  if (reference && p.peek_lifetime()) {
    HF_TRY(Syntax lifetime, parse_lifetime(p));
    children.push_back(std::move(lifetime));
  }
  // The pin modifier is tried only after `&`. When it is absent, or there is no reference, a plain
  // `mut` may still stand before `self`.
  if (!reference || !eat_pin_modifier(p, children)) p.eat_keyword("mut", children);
  HF_CHECK(p.expect_keyword("self", children));
  if (p.eat_punct(":", children)) {
    HF_TRY(Syntax ty, parse_type(p));
    children.push_back(std::move(ty));
  }
  return Syntax::node(SyntaxKind::SelfParam, std::move(children));
}

// A parameter whose tokens up to its `,` hold no `:` outside `::` and generic arguments:
// only a type, as edition-2015 trait methods may declare (`fn f(u8, &str);`). A pattern
// always has its `:` there. The look-ahead reads each parameter's tokens once more, so a
// parameter list costs twice its length.
bool peek_anonymous_param(const Parser& p) {
  if (p.at_end()) return false;
  std::size_t angles = 0;
  for (std::size_t n = 0; p.peek(n); ++n) {
    if (p.peek_punct("::", n) || p.peek_punct("->", n)) {
      ++n;
    } else if (p.peek_punct("<", n)) {
      ++angles;
    } else if (p.peek_punct(">", n) && angles > 0) {
      --angles;
    } else if (angles == 0 && p.peek_punct(",", n)) {
      return true;
    } else if (angles == 0 && p.peek_punct(":", n)) {
      return false;
    }
  }
  return true;
}

Result<void> parse_fn_params(Parser& p, SyntaxList& out) {
  for (eat_stripped_param_commas(p, out); !p.at_end(); eat_stripped_param_commas(p, out)) {
    HF_TRY(Syntax param, parse_fn_param(p));
    out.push_back(std::move(param));
    if (!p.at_end()) HF_CHECK(p.expect_punct(",", out));
  }
  return {};
}

bool peek_fn_qualifier(const Parser& p) {
  // `extern` is left out on purpose: parse_fn reads it after this loop so that the keyword and its
  // ABI string form a node of their own.
  for (std::string_view k : {"default", "const", "async", "gen", "unsafe", "safe"}) {
    if (p.peek_keyword(k)) return true;
  }
  return false;
}

}  // namespace

Result<Syntax> parse_fn(Parser& p, SyntaxList children) {
  while (peek_fn_qualifier(p)) p.bump_into(children);
  if (p.peek_keyword("extern")) {
    HF_TRY(Syntax abi, parse_abi(p));
    children.push_back(std::move(abi));
  }
  HF_CHECK(p.expect_keyword("fn", children));
  HF_CHECK(parse_name(p, children));
  HF_TRY(Syntax generics, parse_generics(p));
  children.push_back(std::move(generics));
  HF_TRY(Syntax params, p.parse_group(Delimiter::Parenthesis, parse_fn_params));
  children.push_back(std::move(params));
  HF_CHECK(parse_optional_return_type(p, children, true));
  // The where clause follows the return type and is pushed even when empty, before the `;` or the
  // body is looked at.
  HF_TRY(Syntax where, parse_where_clause(p));
  children.push_back(std::move(where));
  if (!p.eat_punct(";", children)) {
    // A `$b:block` fragment arrives as a none-delimited group.
    if (!p.peek_group(Delimiter::Brace) && !p.peek_group(Delimiter::None)) {
      return p.error_expected("`;` or `{`");
    }
    HF_TRY(Syntax body, parse_block(p));
    children.push_back(std::move(body));
  }
  return Syntax::node(SyntaxKind::Fn, std::move(children));
}

}  // namespace holdfast::syntax::items

namespace holdfast::syntax {

Result<Syntax> parse_fn_param(Parser& p) {
  HF_TRY(SyntaxList children, parse_outer_attributes(p));
  if (items::peek_self_param(p)) return items::parse_self_param(p, std::move(children));
  if (p.eat_punct("...", children)) {
    return Syntax::node(SyntaxKind::VariadicParam, std::move(children));
  }
  if (items::peek_anonymous_param(p)) {
    HF_TRY(Syntax ty, parse_type(p));
    children.push_back(std::move(ty));
    return Syntax::node(SyntaxKind::AnonymousParam, std::move(children));
  }
  HF_TRY(Syntax pattern, parse_pattern_no_alt(p));
  children.push_back(std::move(pattern));
  HF_CHECK(p.expect_punct(":", children));
  if (p.eat_punct("...", children)) {
    return Syntax::node(SyntaxKind::VariadicParam, std::move(children));
  }
  HF_TRY(Syntax ty, parse_type(p));
  children.push_back(std::move(ty));
  return Syntax::node(SyntaxKind::FnParam, std::move(children));
}

}  // namespace holdfast::syntax
