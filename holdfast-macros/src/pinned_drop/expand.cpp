#include "pinned_drop/expand.hpp"

#include <utility>
#include <vector>

#include "bridge/internal_error.hpp"
#include "pinned_drop/validate.hpp"
#include "syntax/generics_helpers.hpp"
#include "syntax/parse/attributes.hpp"
#include "syntax/parse/generics.hpp"
#include "syntax/parse/items.hpp"
#include "syntax/parse/paths.hpp"
#include "syntax/quote.hpp"
#include "utils/receiver.hpp"

namespace holdfast::pinned_drop {

using syntax::Delimiter;
using syntax::Parser;
using syntax::Result;
using syntax::Spacing;
using syntax::Span;
using syntax::Syntax;
using syntax::SyntaxKind;
using syntax::SyntaxList;
using syntax::TokenStream;
using syntax::TokenTree;

namespace {

// The accessors look through a `$i:item` group and hand out the item read-only; the block
// is ours to change.
Syntax& inner_mut(Syntax& item) { return const_cast<Syntax&>(syntax::item_inner(item)); }

Syntax& child_of_kind(Syntax& node, SyntaxKind kind) {
  Syntax* child = inner_mut(node).child_mut(kind);
  if (!child) internal_error(kUnreachable);
  return *child;
}

// Validation leaves the method `drop` as the block's only item.
Syntax& the_method(Syntax& item) {
  SyntaxList& contents =
      child_of_kind(item, SyntaxKind::ItemList).children_mut().front().children_mut();
  for (Syntax& c : contents) {
    if (!c.is(SyntaxKind::Attribute)) return c;
  }
  internal_error(kUnreachable);
}

Syntax& param_list(Syntax& method) {
  for (Syntax& c : inner_mut(method).children_mut()) {
    if (c.is_group(Delimiter::Parenthesis)) return c;
  }
  internal_error(kUnreachable);
}

// The receiver: validation accepts only `[mut] self: Type` as the first parameter.
Syntax& receiver(Syntax& method) {
  for (Syntax& c : param_list(method).children_mut()) {
    if (c.is(SyntaxKind::SelfParam)) return c;
  }
  internal_error(kUnreachable);
}

const TokenTree& self_token(const Syntax& receiver) {
  for (const Syntax& c : receiver.children()) {
    if (c.is_ident("self")) return c.token();
  }
  internal_error(kUnreachable);
}

// The brace group of a block, inside the invisible groups of `$b:block` fragments.
Syntax& block_braces(Syntax& block) {
  Syntax* b = &block;
  while (b->children().front().is_group(Delimiter::None)) {
    b = &b->children_mut().front().children_mut().front();
  }
  return b->children_mut().front();
}

Syntax parse_quoted_path(const TokenStream& tokens) {
  Parser p(tokens);
  Result<Syntax> path = syntax::parse_path(p, syntax::PathStyle::Type);
  if (!path.ok() || !p.at_end()) internal_error(kUnreachable);
  return std::move(path).value();
}

Syntax parse_quoted_item(const TokenStream& tokens) {
  Parser p(tokens);
  Result<Syntax> item = syntax::parse_item(p);
  if (!item.ok() || !p.at_end()) internal_error(kUnreachable);
  return std::move(item).value();
}

void append_doc_hidden(Syntax& item) {
  TokenStream tokens = syntax::quote(Span::call_site(), "#[doc(hidden)]");
  Parser p(tokens);
  Result<Syntax> attr = syntax::parse_attribute(p, false);
  if (!attr.ok()) internal_error(kUnreachable);
  SyntaxList& children = item.children_mut();
  auto at = children.begin();
  while (at != children.end() && at->is(SyntaxKind::Attribute)) ++at;
  children.insert(at, std::move(attr).value());
}

// Names resolve as if the user had written the absolute path (the call-site span), while
// messages about the trait point at the user's `PinnedDrop`.
void replace_trait_path(Syntax& item) {
  Syntax& trait = child_of_kind(item, SyntaxKind::Path);
  Span span = Span::call_site().located_at(*trait.first_span());
  trait = parse_quoted_path(syntax::quote(span, "::holdfast::__private::PinnedDrop"));
}

// The impl's generics followed by the method's own lifetimes, which its signature may
// name: `impl<'a, T> .. fn drop<'x>` gives `<'a, 'x, T>` (lifetimes must come first).
Syntax merged_generics(const Syntax& impl_generics, const Syntax& method_generics) {
  std::vector<const Syntax*> own = syntax::lifetime_params(method_generics);
  if (own.empty()) return impl_generics;
  std::vector<const Syntax*> params = syntax::lifetime_params(impl_generics);
  params.insert(params.end(), own.begin(), own.end());
  for (const Syntax& c : impl_generics.children()) {
    if (c.is(SyntaxKind::TypeParam) || c.is(SyntaxKind::ConstParam)) params.push_back(&c);
  }
  TokenStream tokens = syntax::quote(Span::call_site(), "<#(#params),*>", {{"params", params}});
  Parser p(tokens);
  Result<Syntax> generics = syntax::parse_generics(p);
  if (!generics.ok()) internal_error(kUnreachable);
  return std::move(generics).value();
}

// The impl's where clause followed by the method's predicates.
Syntax merged_where_clause(const Syntax& impl_where, const Syntax& method_where) {
  Syntax where = impl_where;
  for (const Syntax& c : method_where.children()) {
    if (c.is(SyntaxKind::TypePredicate) || c.is(SyntaxKind::LifetimePredicate)) {
      syntax::append_where_predicate(where, c, Span::call_site());
    }
  }
  return where;
}

// `[mut] self: Type` as the ordinary parameter `[mut] __self: Type`, its attributes kept.
Syntax receiver_as_param(const Syntax& receiver) {
  SyntaxList param;
  SyntaxList pattern;
  const Syntax* type = syntax::param_type(receiver);
  for (const Syntax& c : receiver.children()) {
    if (c.is(SyntaxKind::Attribute)) param.push_back(c);
    if (c.is_ident("mut")) pattern.push_back(c);
    if (c.is_ident("self")) {
      pattern.push_back(Syntax::token(TokenTree::ident("__self", c.token().span())));
      break;
    }
  }
  param.push_back(Syntax::node(SyntaxKind::IdentPat, std::move(pattern)));
  param.push_back(Syntax::token(TokenTree::punct(':', Spacing::Alone, Span::call_site())));
  param.push_back(*type);
  return Syntax::node(SyntaxKind::FnParam, std::move(param));
}

void insert_shadowing_fn(Syntax& body, const TokenTree& ident) {
  Syntax shadow =
      parse_quoted_item(syntax::quote(Span::call_site(), "fn #ident() {}", {{"ident", ident}}));
  SyntaxList& statements = block_braces(body).children_mut();
  auto at = statements.begin();
  while (at != statements.end() && at->is(SyntaxKind::Attribute)) ++at;  // inner attributes
  statements.insert(at, std::move(shadow));
}

// The copy of the user's method that keeps its body: a free function, so `self` and
// `Self` are rewritten to the parameter and the concrete type. Being an item of its own,
// it is not part of the unsafe fn around it: the user's body stays safe code.
Result<Syntax> make_inner_fn(const Syntax& item, const Syntax& method, const TokenTree& ident) {
  Syntax inner = method;
  Syntax& fn = inner_mut(inner);
  insert_shadowing_fn(child_of_kind(fn, SyntaxKind::Block), ident);
  child_of_kind(fn, SyntaxKind::Name).children_mut().front().set_token(ident);
  Syntax& generics = child_of_kind(fn, SyntaxKind::Generics);
  generics = merged_generics(*syntax::item_generics(item), generics);
  Syntax& where = child_of_kind(fn, SyntaxKind::WhereClause);
  where = merged_where_clause(*syntax::item_where_clause(item), where);
  Syntax& self_param = receiver(fn);
  self_param = receiver_as_param(self_param);

  ReplaceReceiver replace(*path_type(syntax::impl_self_type(item)));
  HF_CHECK(replace.visit(generics));
  HF_CHECK(replace.visit(param_list(fn)));
  if (Syntax* ret = fn.child_mut(SyntaxKind::ReturnType)) HF_CHECK(replace.visit(*ret));
  HF_CHECK(replace.visit(where));
  HF_CHECK(replace.visit(child_of_kind(fn, SyntaxKind::Block)));
  return inner;
}

// The trait declares `unsafe fn drop`: the generated `Drop::drop` is its only caller, once,
// on the value being dropped, which it has pinned in place. Marking it `unsafe` keeps safe
// code from calling the destructor on a value that stays in use.
void make_outer_unsafe(Syntax& method) {
  SyntaxList& children = inner_mut(method).children_mut();
  auto at = children.begin();
  while (!at->is(SyntaxKind::Abi) && !at->is_ident("fn")) ++at;
  children.insert(at, Syntax::token(TokenTree::ident("unsafe", Span::call_site())));
  SyntaxList& self_param = receiver(method).children_mut();
  for (auto it = self_param.begin(); it != self_param.end(); ++it) {
    if (it->is_ident("mut")) {
      self_param.erase(it);
      break;
    }
  }
}

// The rewritten body is only printed, never walked again, so it stays one unparsed group.
void replace_outer_body(Syntax& method, const Syntax& inner_fn, const TokenTree& self) {
  TokenStream body = syntax::quote(Span::call_site(), R"({
      #[allow(
          clippy::missing_const_for_fn,
          clippy::needless_pass_by_value,
          clippy::single_call_fn,
          clippy::multiple_bound_locations
      )]
      #inner_fn
      __drop_inner(#self);
  })",
                                   {{"inner_fn", inner_fn}, {"self", self}});
  child_of_kind(method, SyntaxKind::Block) = Syntax::opaque(body.front());
}

}  // namespace

Result<void> expand_impl(Syntax& item) {
  TokenTree ident = TokenTree::ident("__drop_inner", Span::call_site());
  append_doc_hidden(item);
  replace_trait_path(item);
  Syntax& method = the_method(item);
  HF_TRY(Syntax inner_fn, make_inner_fn(item, method, ident));
  TokenTree self = self_token(receiver(method));
  make_outer_unsafe(method);
  replace_outer_body(method, inner_fn, self);
  return {};
}

}  // namespace holdfast::pinned_drop
