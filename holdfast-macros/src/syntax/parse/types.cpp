/*
 * Turns the tokens of a Rust type into a syntax tree node, and does the same for the bounds of
 * `impl`, `dyn` and bare trait objects. A dispatcher looks at the next few tokens and picks the
 * parser for that form; the parsers call back into it for nested types. The `allow_plus` flag
 * travels down these calls and decides whether a `+` after a bound is part of the type or is left
 * to the caller. Children are gathered in source order, punctuation included, and wrapped in a
 * node last. The peeking helpers consume nothing, so the order of the tests settles ambiguous
 * starts.
 */
#include "syntax/parse/types.hpp"

#include "syntax/parse/attributes.hpp"
#include "syntax/parse/expressions.hpp"
#include "syntax/parse/generics.hpp"
#include "syntax/parse/macros.hpp"
#include "syntax/parse/paths.hpp"

namespace holdfast::syntax {

namespace {

Result<Syntax> parse_type_with(Parser& p, bool allow_plus);

// `(...)`: `()` and `(A,)` are tuples, `(A)` is parenthesised.
Result<Syntax> parse_paren_type(Parser& p) {
  // Set from inside the group callback, because the node kind is known only once the contents have
  // been read.
  bool tuple = false;
  HF_TRY(Syntax group, p.parse_group(Delimiter::Parenthesis,
                                     [&tuple](Parser& inner, SyntaxList& out) -> Result<void> {
                                       // `()` is a tuple at once; otherwise a comma decides. `(A)`
                                       // leaves the flag false, while `(A,)` and `(A, B)` set it
                                       // at the first comma.
                                       tuple = inner.at_end();
                                       while (!inner.at_end()) {
                                         HF_TRY(Syntax ty, parse_type(inner));
                                         out.push_back(std::move(ty));
                                         // Leaving before the comma check lets the last element
                                         // stand without one, and keeps `(A)` from becoming a
                                         // tuple.
                                         if (inner.at_end()) break;
                                         HF_CHECK(inner.expect_punct(",", out));
                                         tuple = true;
                                       }
                                       return {};
                                     }));
  return Syntax::node(tuple ? SyntaxKind::TypeTuple : SyntaxKind::TypeParen, std::move(group));
}

// `[T]` or `[T; N]`.
Result<Syntax> parse_bracket_type(Parser& p) {
  bool array = false;
  HF_TRY(Syntax group, p.parse_group(Delimiter::Bracket,
                                     [&array](Parser& inner, SyntaxList& out) -> Result<void> {
                                       HF_TRY(Syntax element, parse_type(inner));
                                       out.push_back(std::move(element));
                                       // `[u8]` ends after its element and stays a slice. `[u8;
                                       // 4]` has tokens left, so `;` and a length expression are
                                       // then required. An empty `[]` has already failed in
                                       // parse_type.
                                       if (!inner.at_end()) {
                                         HF_CHECK(inner.expect_punct(";", out));
                                         HF_TRY(Syntax len, parse_expr(inner));
                                         out.push_back(std::move(len));
                                         array = true;
                                       }
                                       return {};
                                     }));
  return Syntax::node(array ? SyntaxKind::TypeArray : SyntaxKind::TypeSlice, std::move(group));
}

// `$t:ty`.
Result<Syntax> parse_type_group(Parser& p) {
  HF_TRY(Syntax group,
         p.parse_group(Delimiter::None, [](Parser& inner, SyntaxList& out) -> Result<void> {
           // `+` is allowed here even if the caller forbids it: the group bounds the fragment, so
           // in `&$t` a `$t` of `dyn A + B` cannot run into the tokens outside.
           HF_TRY(Syntax ty, parse_type(inner));
           out.push_back(std::move(ty));
           return {};
         }));
  return Syntax::node(SyntaxKind::TypeGroup, std::move(group));
}

// `&` [lifetime] [`pin mut` | `pin const` | `mut`] T. The referent takes no `+`: on `&dyn A + B`
// it stops after `A`, and `+ B` stays in the parser.
Result<Syntax> parse_reference_type(Parser& p) {
  // A run such as `&&&T` recurses with no group or `<` to count, so the level is counted here.
  HF_NEST(p);
  SyntaxList children;
  p.bump_into(children);
  if (p.peek_lifetime()) {
    HF_TRY(Syntax lifetime, parse_lifetime(p));
    children.push_back(std::move(lifetime));
  }
  // The two-word modifier goes first; it consumes both words or nothing, so a plain `mut` can
  // still be tried after it.
  if (!eat_pin_modifier(p, children)) p.eat_keyword("mut", children);
  HF_TRY(Syntax referent, parse_type_no_plus(p));
  children.push_back(std::move(referent));
  return Syntax::node(SyntaxKind::TypeReference, std::move(children));
}

// `*const T` or `*mut T`. Unlike the `mut` of a reference, the qualifier is required, so `*T` is
// an error.
Result<Syntax> parse_pointer(Parser& p) {
  HF_NEST(p);
  SyntaxList children;
  p.bump_into(children);
  if (!p.eat_keyword("const", children) && !p.eat_keyword("mut", children)) {
    return p.error_expected("`mut` or `const`");
  }
  HF_TRY(Syntax pointee, parse_type_no_plus(p));
  children.push_back(std::move(pointee));
  return Syntax::node(SyntaxKind::TypePtr, std::move(children));
}

// `dyn` followed by a bound is a trait object; edition 2015 also has types named `dyn`,
// which are followed by generic arguments or by what ends a type.
bool peek_dyn_trait_object(const Parser& p) {
  if (!p.peek_keyword("dyn") || p.peek_punct("<", 1)) return false;
  // The copy moves past `dyn` while `p` stays put. When this answers false, as for `dyn` before a
  // comma, the dispatcher goes on to try `dyn` as a path.
  Parser bound = p;
  bound.skip();
  return peek_bound_start(bound);
}

// `unsafe` alone is enough here, so the dispatcher has to test for `unsafe<` first. A missing `fn`
// after the qualifiers is reported by parse_fn_ptr.
bool peek_fn_ptr_start(const Parser& p) {
  return p.peek_keyword("fn") || p.peek_keyword("unsafe") || p.peek_keyword("extern");
}

// A parameter name: `x:` or `_:`, not the `a::` of a path.
bool peek_param_name(const Parser& p) {
  const TokenTree* t = p.peek();
  bool name = p.peek_ident() || (t && t->is_ident("_"));
  // The first half of `::` also matches `:`, so `a::B` has to be ruled out separately.
  return name && p.peek_punct(":", 1) && !p.peek_punct("::", 1);
}

// [attributes] [name `:`] followed by a type or `...`. Both `u8` and `x: u8` are accepted, and a
// variadic parameter may carry attributes and a name too.
Result<Syntax> parse_fn_ptr_param(Parser& p) {
  HF_TRY(SyntaxList children, parse_outer_attributes(p));
  if (peek_param_name(p)) {
    children.push_back(Syntax::node(SyntaxKind::Name, p.bump()));
    p.bump_into(children);
  }
  if (p.eat_punct("...", children)) {
    return Syntax::node(SyntaxKind::VariadicParam, std::move(children));
  }
  HF_TRY(Syntax ty, parse_type(p));
  children.push_back(std::move(ty));
  return Syntax::node(SyntaxKind::FnPtrParam, std::move(children));
}

Result<void> parse_fn_ptr_params(Parser& p, SyntaxList& out) {
  // Extra commas are eaten before the first parameter and after each separator. In `(, A,, B)` the
  // first goes at the start, the second is the required separator, the third is eaten by the loop
  // step, and all three stay in `out`.
  for (eat_stripped_param_commas(p, out); !p.at_end(); eat_stripped_param_commas(p, out)) {
    HF_TRY(Syntax param, parse_fn_ptr_param(p));
    out.push_back(std::move(param));
    if (!p.at_end()) HF_CHECK(p.expect_punct(",", out));
  }
  return {};
}

}  // namespace

// Consumes a run of commas, possibly empty, and keeps them in `out`. It cannot fail, and the loop
// condition does all the work.
void eat_stripped_param_commas(Parser& p, SyntaxList& out) {
  while (p.eat_punct(",", out)) {
  }
}

namespace {

// After any `for<...>` already in `children`: [`unsafe`] [Abi] `fn` `(params)` [-> T].
Result<Syntax> parse_fn_ptr(Parser& p, SyntaxList children) {
  p.eat_keyword("unsafe", children);
  if (p.peek_keyword("extern")) {
    HF_TRY(Syntax abi, parse_abi(p));
    children.push_back(std::move(abi));
  }
  HF_CHECK(p.expect_keyword("fn", children));
  HF_TRY(Syntax params, p.parse_group(Delimiter::Parenthesis, parse_fn_ptr_params));
  children.push_back(std::move(params));
  // The return type takes no `+`, so `fn() -> A + B` ends after `A` and leaves `+ B` to the
  // caller.
  HF_CHECK(parse_optional_return_type(p, children, false));
  return Syntax::node(SyntaxKind::TypeFnPtr, std::move(children));
}

Result<Syntax> parse_trait_bound_after_binder(Parser& p, SyntaxList children, bool binder);
Result<Syntax> parse_bounds_rest(Parser& p, bool allow_plus, SyntaxList children);

// `for<'a>` starts a fn pointer or the first bound of a trait object; the binder is parsed
// once and goes to whichever follows.
Result<Syntax> parse_for_type(Parser& p, bool allow_plus) {
  SyntaxList children;
  HF_TRY(Syntax binder, parse_for_lifetimes(p));
  children.push_back(std::move(binder));
  if (peek_fn_ptr_start(p)) return parse_fn_ptr(p, std::move(children));
  // `true` records that a binder has been read, so no second `for<...>` is taken after the
  // modifiers.
  HF_TRY(Syntax first, parse_trait_bound_after_binder(p, std::move(children), true));
  SyntaxList bounds;
  bounds.push_back(std::move(first));
  // The `+` joins the list before the rest is read: for `for<'a> A<'a> + Send`, `bounds` holds the
  // first bound and `+` when parse_bounds_rest appends `Send`. Without a `+` the Bounds node is
  // built below, so both routes give the same shape.
  if (allow_plus && p.eat_punct("+", bounds)) {
    HF_TRY(Syntax all, parse_bounds_rest(p, true, std::move(bounds)));
    return Syntax::node(SyntaxKind::TypeTraitObject, std::move(all));
  }
  return Syntax::node(SyntaxKind::TypeTraitObject,
                      Syntax::node(SyntaxKind::Bounds, std::move(bounds)));
}

// `unsafe<'a> Type` (unstable unsafe binders).
Result<Syntax> parse_unsafe_binder(Parser& p) {
  HF_NEST(p);
  SyntaxList children;
  p.bump_into(children);
  HF_TRY(Syntax params, parse_generics(p));
  children.push_back(std::move(params));
  HF_TRY(Syntax ty, parse_type(p));
  children.push_back(std::move(ty));
  return Syntax::node(SyntaxKind::TypeUnsafeBinder, std::move(children));
}

// `(Trait) + Send`: a parenthesised bound starts a trait object when `+` follows.
Result<Syntax> parse_paren_type_or_bounds(Parser& p, bool allow_plus) {
  // The group is a single token tree, so the `+` is looked for at offset 1. With `allow_plus`
  // false, as in `&(A) + Send`, `(A)` stays an ordinary parenthesised type.
  if (!allow_plus || !p.peek_punct("+", 1)) return parse_paren_type(p);
  HF_TRY(Syntax bounds, parse_bounds(p, true));
  return Syntax::node(SyntaxKind::TypeTraitObject, std::move(bounds));
}

// `impl Bounds` / `dyn Bounds`: at least one bound.
Result<Syntax> parse_keyword_bounds_type(Parser& p, SyntaxKind kind, bool allow_plus) {
  SyntaxList children;
  p.bump_into(children);
  // Checked first because parse_bounds accepts an empty list and would return a Bounds node with
  // no children.
  if (!peek_bound_start(p)) return p.error_expected("a trait bound");
  HF_TRY(Syntax bounds, parse_bounds(p, allow_plus));
  children.push_back(std::move(bounds));
  return Syntax::node(kind, std::move(children));
}

Result<Syntax> parse_leaf_type(Parser& p, SyntaxKind kind) { return Syntax::node(kind, p.bump()); }

// Each level of nesting is counted once: by the group (`[T]`, `(T)`, `$t`), by `<` of
// generic arguments, or here for the kinds that nest without either.
Result<Syntax> parse_type_with(Parser& p, bool allow_plus) {
  const TokenTree* t = p.peek();
  // The tests below dereference `t`, so the end of the input has to be handled first.
  if (!t) return p.error_expected("type");
  // Before the groups: a `$lt:lifetime` fragment's group starts a bare trait object.
  if (p.peek_lifetime()) {
    HF_TRY(Syntax bounds, parse_bounds(p, allow_plus));
    return Syntax::node(SyntaxKind::TypeTraitObject, std::move(bounds));
  }
  if (t->is_group(Delimiter::None)) return parse_type_group(p);
  if (t->is_group(Delimiter::Parenthesis)) return parse_paren_type_or_bounds(p, allow_plus);
  if (t->is_group(Delimiter::Bracket)) return parse_bracket_type(p);
  if (t->is_punct('&')) return parse_reference_type(p);
  if (t->is_punct('*')) return parse_pointer(p);
  if (t->is_punct('!')) return parse_leaf_type(p, SyntaxKind::TypeNever);
  if (t->is_ident("_")) return parse_leaf_type(p, SyntaxKind::TypeInfer);
  // Has to come before the fn pointer test, which would claim any `unsafe`.
  if (t->is_ident("unsafe") && p.peek_punct("<", 1)) return parse_unsafe_binder(p);
  if (peek_fn_ptr_start(p)) return parse_fn_ptr(p, {});
  if (t->is_ident("for")) return parse_for_type(p, allow_plus);
  if (t->is_ident("impl")) {
    return parse_keyword_bounds_type(p, SyntaxKind::TypeImplTrait, allow_plus);
  }
  if (peek_dyn_trait_object(p)) {
    return parse_keyword_bounds_type(p, SyntaxKind::TypeTraitObject, allow_plus);
  }
  if (t->is_punct('?')) {
    HF_TRY(Syntax bounds, parse_bounds(p, allow_plus));
    return Syntax::node(SyntaxKind::TypeTraitObject, std::move(bounds));
  }
  if (peek_path_start(p, true)) {
    HF_TRY(Syntax path, parse_path(p, PathStyle::Type));
    return parse_type_after_path(p, std::move(path), allow_plus);
  }
  return p.error_expected("type");
}

// Matches `[const]` exactly: one token between the brackets. A slice type such as `[T]` does not
// match.
bool peek_bracket_const(const Parser& p) {
  const TokenTree* t = p.peek();
  return t && t->is_group(Delimiter::Bracket) && t->stream().size() == 1 &&
         t->stream()[0].is_ident("const");
}

// `use<'a, T, Self>`.
Result<Syntax> parse_use_bound(Parser& p) {
  SyntaxList children;
  p.bump_into(children);
  HF_CHECK(p.expect_punct("<", children));
  // `use<>` and a trailing comma both work, since `>` is tested again before each element. An
  // element with no comma after it leaves the loop, and `>` is then required.
  while (!p.peek_punct(">")) {
    if (p.peek_lifetime()) {
      HF_TRY(Syntax lifetime, parse_lifetime(p));
      children.push_back(std::move(lifetime));
    } else if (p.peek_keyword("Self")) {
      p.bump_into(children);
    } else {
      HF_CHECK(p.expect_ident(children));
    }
    if (!p.eat_punct(",", children)) break;
  }
  if (!p.eat_punct(">", children)) return p.error_expected("`,` or `>`");
  return Syntax::node(SyntaxKind::UseBound, std::move(children));
}

Result<Syntax> parse_trait_bound(Parser& p);

// Calls parse_trait_bound, not parse_bound, so the lifetime and `use<...>` forms are not tried
// inside parentheses. Nested parentheses recurse through here.
Result<void> parse_parenthesized_bound(Parser& p, SyntaxList& out) {
  HF_TRY(Syntax inner, parse_trait_bound(p));
  out.push_back(std::move(inner));
  return {};
}

// [`for<..>`] [`const` | `~const` | `[const]`] [`async`] [`?` | `!`] [`for<..>`] Path.
Result<Syntax> parse_trait_bound(Parser& p) {
  SyntaxList children;
  // Any binder or modifiers of a parenthesised bound are read inside the group by the recursive
  // call.
  if (p.peek_group(Delimiter::Parenthesis)) {
    HF_TRY(Syntax group, p.parse_group(Delimiter::Parenthesis, parse_parenthesized_bound));
    children.push_back(std::move(group));
    return Syntax::node(SyntaxKind::TraitBound, std::move(children));
  }
  bool binder = p.peek_keyword("for");
  if (binder) {
    HF_TRY(Syntax lifetimes, parse_for_lifetimes(p));
    children.push_back(std::move(lifetimes));
  }
  return parse_trait_bound_after_binder(p, std::move(children), binder);
}

// The rest of a trait bound after its leading `for<..>`, if any (`binder`), in `children`.
Result<Syntax> parse_trait_bound_after_binder(Parser& p, SyntaxList children, bool binder) {
  // `[const]` is one group token and takes one bump; `~const` is two tokens and takes two.
  if (peek_bracket_const(p)) {
    p.bump_into(children);
  } else if (p.peek_punct("~") && p.peek_keyword("const", 1)) {
    p.bump_into(children);
    p.bump_into(children);
  } else {
    p.eat_keyword("const", children);
  }
  p.eat_keyword("async", children);
  // At most one of the two is taken; `!` is tried only when there was no `?`.
  if (!p.eat_punct("?", children)) p.eat_punct("!", children);
  // The binder may stand on either side of the modifiers but is read once: `for<'a> ?A` or
  // `?for<'a> A`.
  if (!binder && p.peek_keyword("for")) {
    HF_TRY(Syntax lifetimes, parse_for_lifetimes(p));
    children.push_back(std::move(lifetimes));
  }
  HF_TRY(Syntax path, parse_path(p, PathStyle::Type));
  children.push_back(std::move(path));
  return Syntax::node(SyntaxKind::TraitBound, std::move(children));
}

// A lifetime goes into the list as it is, without a TraitBound node around it. `use` needs the `<`
// to be taken as a capture list.
Result<Syntax> parse_bound(Parser& p) {
  if (p.peek_lifetime()) return parse_lifetime(p);
  if (p.peek_keyword("use") && p.peek_punct("<", 1)) return parse_use_bound(p);
  return parse_trait_bound(p);
}

// Continues a bound list whose first bounds are already in `children`.
Result<Syntax> parse_bounds_rest(Parser& p, bool allow_plus, SyntaxList children) {
  // On `A + B` with `allow_plus` false the loop takes `A` and leaves `+ B`. After a `+` the start
  // test runs again, so a trailing `+` ends the list without an error.
  while (peek_bound_start(p)) {
    HF_TRY(Syntax bound, parse_bound(p));
    children.push_back(std::move(bound));
    if (!allow_plus || !p.eat_punct("+", children)) break;
  }
  return Syntax::node(SyntaxKind::Bounds, std::move(children));
}

}  // namespace

// On `A + B` this consumes everything as a trait object; parse_type_no_plus returns the path type
// `A` and leaves `+ B`.
Result<Syntax> parse_type(Parser& p) { return parse_type_with(p, true); }
Result<Syntax> parse_type_no_plus(Parser& p) { return parse_type_with(p, false); }

// Finishes a type whose path the caller has already read, as a macro call, a trait object or a
// plain path.
Result<Syntax> parse_type_after_path(Parser& p, Syntax path, bool allow_plus) {
  // `!=` also begins with `!`, so it is excluded to keep a comparison from being read as a macro
  // call.
  if (p.peek_punct("!") && !p.peek_punct("!=")) {
    HF_TRY(Syntax call, parse_macro_call_after_path(p, std::move(path)));
    return Syntax::node(SyntaxKind::TypeMacro, std::move(call));
  }
  // As in rustc, a `+` after the path makes it a trait object's first bound, whatever
  // follows: the list may end with `+` (`Box<Debug +>`).
  if (allow_plus && p.peek_punct("+")) {
    SyntaxList bounds;
    // The path gets its own TraitBound node, the shape parse_trait_bound gives a bound without
    // modifiers. For `Debug +` the final list is that node and the `+`.
    bounds.push_back(Syntax::node(SyntaxKind::TraitBound, std::move(path)));
    p.bump_into(bounds);
    HF_TRY(Syntax all, parse_bounds_rest(p, true, std::move(bounds)));
    return Syntax::node(SyntaxKind::TypeTraitObject, std::move(all));
  }
  return Syntax::node(SyntaxKind::TypePath, std::move(path));
}

// Takes two tokens or none. `pin` counts only before `mut` or `const`, so in `&pin` it is left to
// be parsed as a type.
bool eat_pin_modifier(Parser& p, SyntaxList& out) {
  if (!p.peek_keyword("pin") || !(p.peek_keyword("mut", 1) || p.peek_keyword("const", 1))) {
    return false;
  }
  p.bump_into(out);
  p.bump_into(out);
  return true;
}

// Drives the loop in parse_bounds_rest, so it has to agree with parse_bound: a form missing here
// would end a bound list early instead of being parsed.
bool peek_bound_start(const Parser& p) {
  if (p.peek_lifetime() || p.peek_punct("?") || p.peek_keyword("for")) return true;
  if (p.peek_group(Delimiter::Parenthesis) || peek_bracket_const(p)) return true;
  if (p.peek_punct("~") && p.peek_keyword("const", 1)) return true;
  if (p.peek_punct("!") && !p.peek_punct("!=")) return true;
  if (p.peek_keyword("const") || p.peek_keyword("async")) return true;
  // `use` is settled here by the `<` alone and never reaches the path test.
  if (p.peek_keyword("use")) return p.peek_punct("<", 1);
  return peek_path_start(p, false);
}

// May return an empty Bounds node; a caller that needs at least one bound checks peek_bound_start
// first.
Result<Syntax> parse_bounds(Parser& p, bool allow_plus) {
  return parse_bounds_rest(p, allow_plus, {});
}

// Without `->` this succeeds and leaves `out` unchanged. Otherwise the arrow and the type go into
// one ReturnType node.
Result<void> parse_optional_return_type(Parser& p, SyntaxList& out, bool allow_plus) {
  if (!p.peek_punct("->")) return {};
  // `fn() -> fn() -> T` nests through return types with no enclosing group, so the level is
  // counted here.
  HF_NEST(p);
  SyntaxList children;
  p.eat_punct("->", children);
  HF_TRY(Syntax ty, parse_type_with(p, allow_plus));
  children.push_back(std::move(ty));
  out.push_back(Syntax::node(SyntaxKind::ReturnType, std::move(children)));
  return {};
}

Result<Syntax> parse_abi(Parser& p) {
  SyntaxList children;
  HF_CHECK(p.expect_keyword("extern", children));
  // The ABI literal is optional: a bare `extern` gives a node holding just the keyword.
  if (const TokenTree* t = p.peek(); t && t->is_literal()) p.bump_into(children);
  return Syntax::node(SyntaxKind::Abi, std::move(children));
}

}  // namespace holdfast::syntax
