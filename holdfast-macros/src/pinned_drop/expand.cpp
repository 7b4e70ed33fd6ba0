#include "pinned_drop/expand.hpp"

#include <utility>

#include "pinned_drop/validate.hpp"
#include "syntax/ast/generics.hpp"
#include "syntax/ast/items.hpp"
#include "syntax/generics_helpers.hpp"
#include "syntax/internal_error.hpp"
#include "syntax/parse_pieces.hpp"
#include "syntax/quote.hpp"
#include "utils/receiver.hpp"
#include "utils/runtime_path.hpp"

namespace holdfast::pinned_drop {

namespace ast = syntax::ast;
using syntax::Result;
using syntax::Spacing;
using syntax::Span;
using syntax::Syntax;
using syntax::SyntaxKind;
using syntax::SyntaxList;
using syntax::TokenSpan;
using syntax::TokenStream;
using syntax::TokenTree;

namespace {

// Validation leaves the method `drop` as the block's only item.
Syntax& the_method(Syntax& item) {
  for (ast::ItemMut method : ast::ItemMut(item).items_mut()) return method.syntax_mut();
  internal_error(kUnreachable);
}

// The function itself, inside any `$i:item` group.
ast::FnMut fn_of(Syntax& method) {
  return ast::FnMut(ast::ItemMut(method).inner_mut().syntax_mut());
}

ast::Impl impl_of(const Syntax& item) { return ast::Impl(ast::Item(item).inner().syntax()); }

// The receiver: validation accepts only `[mut] self: Type` as the first parameter.
ast::SelfParamMut receiver(const ast::FnMut& fn) {
  auto self = fn.receiver_mut();
  if (!self) internal_error(kUnreachable);
  return *self;
}

ast::BlockMut body_of(const ast::FnMut& fn) {
  auto block = fn.body_mut();
  if (!block) internal_error(kUnreachable);
  return *block;
}

// A node parsed once from a template without holes, held in a static; each use copies it.
Syntax parsed_once(const syntax::Template& text, Result<Syntax> (*parse)(TokenSpan)) {
  syntax::PermanentArena permanent;
  Result<Syntax> parsed = parse(text());
  if (!parsed.ok()) internal_error(kUnreachable);
  return std::move(parsed).value();
}

// The impl keeps the user's header, but its method's code moves to the inner function,
// which declares the impl's parameters again. A lifetime that the user's body names is
// then used in this header only once, which `single_use_lifetimes` and clippy's elision
// lints would report where the user cannot follow them (the body needs the name); one that
// the user's code really uses once is still reported, once, on the inner function.
void append_generated_impl_attrs(Syntax& item) {
  static const syntax::Template kDocHidden("#[doc(hidden)]");
  static const syntax::Template kAllow(
      "#[allow(single_use_lifetimes, clippy::elidable_lifetime_names, "
      "clippy::needless_lifetimes)]");
  static const Syntax kDocHiddenAttr = parsed_once(kDocHidden, syntax::parse_attribute_tokens);
  static const Syntax kAllowAttr = parsed_once(kAllow, syntax::parse_attribute_tokens);
  ast::ItemMut(item).push_attr(kDocHiddenAttr);
  ast::ItemMut(item).push_attr(kAllowAttr);
}

// `fn #ident() {}`: the empty function that shadows the parameter's name in the body.
Syntax shadowing_fn(const TokenTree& ident) {
  static const syntax::Template kShadow("fn shadow() {}");
  static const Syntax kFn = parsed_once(kShadow, syntax::parse_item_tokens);
  Syntax item = kFn;
  fn_of(item).rename(ident);
  return item;
}

// Names resolve as if the user had written the absolute path (the call-site span), while
// messages about the trait point at the user's `PinnedDrop`.
void replace_trait_path(Syntax& item, TokenSpan runtime, Span user_trait) {
  ast::ImplMut impl(ast::ItemMut(item).inner_mut().syntax_mut());
  const Span span = Span::call_site().located_at(user_trait);
  // `#runtime::__private::PinnedDrop` as the parser reads it. The runtime path is a simple
  // path (the argument grammar checked it): its identifiers are the segments, every other
  // token a character of `::`.
  SyntaxList path;
  auto push = [&path](TokenTree t) {
    path.push_back(t.is_ident() ? Syntax::node(SyntaxKind::PathSegment, Syntax::token(std::move(t)))
                                : Syntax::token(std::move(t)));
  };
  for (const TokenTree& t : runtime) push(t);
  for (const char* segment : {"__private", "PinnedDrop"}) {
    push(TokenTree::punct(':', Spacing::Joint, span));
    push(TokenTree::punct(':', Spacing::Alone, span));
    push(TokenTree::ident(segment, span));
  }
  impl.set_trait_path(Syntax::node(SyntaxKind::Path, std::move(path)));
}

// Where the user wrote `PinnedDrop`: messages about the trait and the marker check point
// there. Validation accepts only impls of a trait.
Span user_trait_location(const Syntax& item) {
  auto trait = impl_of(item).trait_path();
  if (!trait) internal_error(kUnreachable);
  return *trait->syntax().first_span();
}

// The impl's generics followed by the method's own lifetimes, which its signature may
// name: `impl<'a, T> .. fn drop<'x>` gives `<'a, 'x, T>` (lifetimes must come first).
Syntax merged_generics(const Syntax& impl_generics, const Syntax& method_generics) {
  syntax::ArenaVec<const Syntax*> own = syntax::lifetime_params(method_generics);
  if (own.empty()) return impl_generics;
  syntax::ArenaVec<const Syntax*> params = syntax::lifetime_params(impl_generics);
  params.insert(params.end(), own.begin(), own.end());
  for (ast::GenericParam param : ast::Generics(impl_generics).params()) {
    if (!param.is_lifetime()) params.push_back(&param.syntax());
  }
  Syntax merged = Syntax::node(SyntaxKind::Generics);
  for (const Syntax* param : params) ast::GenericsMut(merged).push_back(*param, Span::call_site());
  return merged;
}

// The impl's where clause followed by the method's predicates.
Syntax merged_where_clause(const Syntax& impl_where, const Syntax& method_where) {
  Syntax where = impl_where;
  for (ast::WherePredicate predicate : ast::WhereClause(method_where).predicates()) {
    syntax::append_where_predicate(where, predicate.syntax(), Span::call_site());
  }
  return where;
}

// `[mut] self: Type` as the ordinary parameter `[mut] __self: Type`, its attributes kept.
Syntax receiver_as_param(ast::SelfParam receiver, const TokenTree& name) {
  auto type = receiver.ty();
  if (!type) internal_error(kUnreachable);
  SyntaxList pattern;
  if (const Syntax* binding_mut = receiver.binding_mut()) pattern.push_back(*binding_mut);
  pattern.push_back(Syntax::token(TokenTree::ident(name.text(), receiver.self_token().span())));
  SyntaxList param = receiver.attrs().copy();
  param.push_back(Syntax::node(SyntaxKind::IdentPat, std::move(pattern)));
  param.push_back(Syntax::punct(':', Spacing::Alone, Span::call_site()));
  param.push_back(type->syntax());
  return Syntax::node(SyntaxKind::FnParam, std::move(param));
}

// The copy of the user's method that keeps its body: a free function, so `self` and
// `Self` are rewritten to the parameter and the concrete type. Being an item of its own,
// it is not part of the unsafe fn around it: the user's body stays safe code.
Result<Syntax> make_inner_fn(const Syntax& item, const Syntax& method, const TokenTree& ident,
                             const TokenTree& receiver_name) {
  Syntax inner = method;
  ast::FnMut fn = fn_of(inner);
  body_of(fn).push_front_stmt(shadowing_fn(ident));
  fn.rename(ident);
  ast::Impl impl = impl_of(item);
  fn.set_generics(merged_generics(impl.generics().syntax(), fn.generics().syntax()));
  fn.set_where_clause(
      merged_where_clause(impl.where_clause().syntax(), fn.where_clause().syntax()));
  fn.replace_receiver(receiver_as_param(receiver(fn), receiver_name));

  ReplaceReceiver replace(*path_type(impl.self_type().syntax()), receiver_name.text());
  HF_CHECK(replace.visit(fn.generics_mut().syntax_mut()));
  HF_CHECK(replace.visit(fn.param_parens_mut()));
  if (auto ret = fn.return_type_mut()) HF_CHECK(replace.visit(ret->syntax_mut()));
  HF_CHECK(replace.visit(fn.where_clause_mut().syntax_mut()));
  HF_CHECK(replace.visit(body_of(fn).syntax_mut()));
  return inner;
}

// The trait declares `unsafe fn drop`: the generated `Drop::drop` is its only caller, once,
// on the value being dropped, which it has pinned in place. Marking it `unsafe` keeps safe
// code from calling the destructor on a value that stays in use.
void make_outer_unsafe(const ast::FnMut& method) {
  method.make_unsafe(Span::call_site());
  receiver(method).remove_binding_mut();
}

// The rewritten body is only printed, never walked again, so it stays one unparsed group.
//
// The marker check makes an impl for a type that was not declared `#[holdfast(PinnedDrop)]`
// a compile error: no generated `Drop` would ever run it. Its tokens point at the user's
// `PinnedDrop`, where the message then appears.
//
// The function named like the parameter shadows, inside the body, any const or unit
// struct of that name around the impl, which would make the parameter a pattern.
void replace_outer_body(const ast::FnMut& method, const Syntax& inner_fn, const TokenTree& ident,
                        const TokenTree& self, Span trait_span, const TokenTree& receiver_name,
                        TokenSpan runtime) {
  static const syntax::Template kDeclaredCheck(
      "#runtime::__private::pinned_drop_is_declared::<Self>();");
  const TokenStream declared_check = kDeclaredCheck.at(trait_span, {{"runtime", runtime}});
  static const syntax::Template kOuterBody(R"({
      #[allow(
          clippy::missing_const_for_fn,
          clippy::needless_pass_by_value,
          clippy::single_call_fn,
          clippy::multiple_bound_locations
      )]
      #inner_fn
      #[allow(dead_code)]
      fn #receiver_name() {}
      #declared_check
      #ident(#self);
  })");
  TokenStream body = kOuterBody({{"receiver_name", receiver_name},
                                 {"inner_fn", inner_fn},
                                 {"declared_check", declared_check},
                                 {"ident", ident},
                                 {"self", self}});
  body_of(method).syntax_mut() = Syntax::opaque(body.front());
}

}  // namespace

Result<void> expand_impl(Syntax& item, const InputNames& names,
                         const std::optional<TokenStream>& crate_path) {
  // Lengthened until the user's impl spells neither: the user's own `__self` in the body
  // must stay theirs when `self` becomes the parameter.
  TokenTree ident = names.fresh_ident("__drop_inner", Span::call_site());
  TokenTree receiver_name = names.fresh_ident("__self", Span::call_site());
  append_generated_impl_attrs(item);
  const Span user_trait = user_trait_location(item);
  const TokenStream runtime = runtime_path(crate_path, user_trait);
  replace_trait_path(item, runtime, user_trait);
  Syntax& method = the_method(item);
  HF_TRY(Syntax inner_fn, make_inner_fn(item, method, ident, receiver_name));
  ast::FnMut fn = fn_of(method);
  TokenTree self = receiver(fn).self_token();
  make_outer_unsafe(fn);
  replace_outer_body(fn, inner_fn, ident, self, Span::call_site().located_at(user_trait),
                     receiver_name, runtime);
  return {};
}

}  // namespace holdfast::pinned_drop
