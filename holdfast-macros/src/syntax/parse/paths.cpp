/*
 * Builds Path nodes from segments, the `::` tokens between them and, at the front, an optional
 * fragment group or qualified self type. `parse_path` deals with the start, `parse_path_segment`
 * takes one name with its arguments, and `parse_path_rest` repeats that while `::` continues the
 * path. The PathStyle handed down decides which names and arguments are accepted. Generic
 * arguments call the type parser and can come back to paths, so the functions that open a `<`
 * count a nesting level.
 */
#include "syntax/parse/paths.hpp"

#include "syntax/parse/expressions.hpp"
#include "syntax/parse/macros.hpp"
#include "syntax/parse/statements.hpp"
#include "syntax/parse/types.hpp"

namespace holdfast::syntax {

namespace {

// `self`, `Self`, `super` or `crate`: the keywords that may name a path segment.
bool is_path_keyword(const TokenTree& token) {
  return token.is_ident("self") || token.is_ident("Self") || token.is_ident("super") ||
         token.is_ident("crate");
}

bool peek_segment_name(const Parser& p, PathStyle style, std::size_t n = 0) {
  const TokenTree* t = p.peek(n);
  if (!t || !t->is_ident()) return false;
  // Attribute style takes any identifier token, keywords included; the other styles need a
  // non-reserved name or one of the four path keywords.
  return style == PathStyle::Attribute || p.peek_ident(n) || is_path_keyword(*t);
}

bool allows_generic_args(PathStyle style) {
  return style == PathStyle::Type || style == PathStyle::Expr;
}

// `<` starting generic arguments right after a segment name, which only type paths allow.
// `<=` is an operator, never arguments: `x as u32 <= y`.
bool peek_args_after_segment(const Parser& p, PathStyle style) {
  // `::` fills two trees, so `<` is looked for at offset 2. In Mod style `a::<T>` is refused here,
  // and `parse_path_rest` then fails at the `<`, where it wants a name.
  if (p.peek_punct("::") && p.peek_punct("<", 2)) return allows_generic_args(style);
  return style == PathStyle::Type && p.peek_punct("<") && !p.peek_punct("<=");
}

// `(A, B)` of `Fn(A, B) -> C`: types, or the `..` of return type notation.
Result<void> parse_parenthesized_arg_list(Parser& p, SyntaxList& out) {
  if (p.peek_punct("..") && !p.peek(2)) {
    p.eat_punct("..", out);
    return {};
  }
  while (!p.at_end()) {
    HF_TRY(Syntax ty, parse_type(p));
    out.push_back(std::move(ty));
    // A comma is required only between types, so `(A, B,)` and an empty `()` are both accepted.
    if (!p.at_end()) HF_CHECK(p.expect_punct(",", out));
  }
  return {};
}

Result<Syntax> parse_parenthesized_args(Parser& p) {
  SyntaxList children;
  HF_TRY(Syntax group, p.parse_group(Delimiter::Parenthesis, parse_parenthesized_arg_list));
  children.push_back(std::move(group));
  HF_CHECK(parse_optional_return_type(p, children, false));
  return Syntax::node(SyntaxKind::ParenthesizedArgs, std::move(children));
}

// `Item = T` / `Item: Bound` after the name (and its own arguments) in `children`.
bool peek_assoc_equality(const Parser& p, std::size_t n = 0) {
  return p.peek_punct("=", n) && !p.peek_punct("==", n);
}
bool peek_assoc_constraint(const Parser& p, std::size_t n = 0) {
  return p.peek_punct(":", n) && !p.peek_punct("::", n);
}

// The caller must have seen a lone `=` or `:` at the cursor: whatever is not `=` is bumped as the
// colon without another test.
Result<Syntax> parse_assoc_arg_rest(Parser& p, SyntaxList children) {
  if (peek_assoc_equality(p)) {
    p.bump_into(children);
    // `N = 3` gets a ConstArg child, while `N = MAX` is read as a type, since a name alone does
    // not tell a constant from a type.
    if (peek_const_arg_start(p)) {
      HF_TRY(Syntax value, parse_const_arg(p));
      children.push_back(std::move(value));
    } else {
      HF_TRY(Syntax ty, parse_type(p));
      children.push_back(std::move(ty));
    }
    return Syntax::node(SyntaxKind::AssocEquality, std::move(children));
  }
  p.bump_into(children);
  HF_TRY(Syntax bounds, parse_bounds(p, true));
  children.push_back(std::move(bounds));
  return Syntax::node(SyntaxKind::AssocConstraint, std::move(children));
}

// A none-delimited group holding an expression or literal fragment is a const argument;
// deciding by its first token keeps nested groups from being parsed twice.
bool group_holds_const_arg(const TokenTree& group) {
  TokenSpan s = group.stream();
  if (s.empty()) return false;
  const TokenTree& first = s.front();
  return first.is_literal() || first.is_punct('-') || first.is_group(Delimiter::Brace) ||
         first.is_ident("true") || first.is_ident("false");
}

Result<Syntax> parse_generic_arg(Parser& p) {
  // Lifetimes go first because a lifetime fragment is also a none-delimited group and would
  // otherwise fall through to the type parser.
  if (p.peek_lifetime()) return parse_lifetime(p);
  if (peek_const_arg_start(p)) return parse_const_arg(p);
  if (p.peek_group(Delimiter::None) && group_holds_const_arg(*p.peek())) {
    // Only the group is the argument: a `>` after it closes the list, it is no comparison.
    HF_TRY(Syntax value, parse_expr_group(p));
    return Syntax::node(SyntaxKind::ConstArg, std::move(value));
  }
  if (p.peek_ident()) {
    if (peek_assoc_constraint(p, 1) || peek_assoc_equality(p, 1)) {
      SyntaxList name;
      p.bump_into(name);
      return parse_assoc_arg_rest(p, std::move(name));
    }
    if (p.peek_punct("<", 1) || p.peek_group(Delimiter::Parenthesis, 1)) {
      // `Assoc<T> = U` and `Vec<T>` share their start, as `method(..): Send` and
      // `Fn(u8) -> u8` do: parse the segment once, then look.
      HF_TRY(Syntax segment, parse_path_segment(p, PathStyle::Type));
      if (peek_assoc_equality(p) || peek_assoc_constraint(p)) {
        // The segment's children are moved out, so for `Item<'a> = T` the name and its arguments
        // sit directly in the AssocEquality node, with no PathSegment around them.
        return parse_assoc_arg_rest(p, std::move(segment.children_mut()));
      }
      SyntaxList path;
      path.push_back(std::move(segment));
      HF_TRY(Syntax full, parse_path_rest(p, PathStyle::Type, std::move(path)));
      return parse_type_after_path(p, std::move(full), true);
    }
  }
  return parse_type(p);
}

Result<void> parse_qself_contents(Parser& p, SyntaxList& out) {
  // `<` is plain punctuation and no group, so `parse_group` never counts it; without this, a long
  // run of `<<<` would recurse unchecked.
  HF_NEST(p);
  HF_CHECK(p.expect_punct("<", out));
  HF_TRY(Syntax ty, parse_type(p));
  out.push_back(std::move(ty));
  if (p.eat_keyword("as", out)) {
    HF_TRY(Syntax trait, parse_path(p, PathStyle::Type));
    out.push_back(std::move(trait));
  }
  return p.expect_punct(">", out);
}

// `$p:path`: the group's contents must be exactly one path.
Result<Syntax> parse_path_group(Parser& p, PathStyle style) {
  // `parse_group` also checks that the contents are used up, so anything after the path inside the
  // group is an error.
  return p.parse_group(Delimiter::None, [style](Parser& inner, SyntaxList& out) -> Result<void> {
    HF_TRY(Syntax path, parse_path(inner, style));
    out.push_back(std::move(path));
    return {};
  });
}

}  // namespace

bool peek_path_start(const Parser& p, bool qualified) {
  // A none-delimited group counts as a possible path without a look inside, so true does not
  // promise that it holds one.
  if (p.peek_punct("::") || p.peek_group(Delimiter::None)) return true;
  if (qualified && p.peek_punct("<")) return true;
  return peek_segment_name(p, PathStyle::Type);
}

bool peek_const_arg_start(const Parser& p) {
  const TokenTree* t = p.peek();
  if (!t) return false;
  if (t->is_literal() || t->is_group(Delimiter::Brace)) return true;
  if (t->is_ident("true") || t->is_ident("false")) return true;
  const TokenTree* next = p.peek(1);
  return t->is_punct('-') && next && next->is_literal();
}

Result<Syntax> parse_const_arg(Parser& p) {
  SyntaxList children;
  // Must come before the next test, which is also true for a brace: the block would then be bumped
  // as an unparsed group.
  if (p.peek_group(Delimiter::Brace)) {
    HF_TRY(Syntax block, parse_block(p));
    children.push_back(std::move(block));
  } else if (peek_const_arg_start(p)) {
    // `-1` becomes two children, the sign and the literal.
    if (p.peek_punct("-")) p.bump_into(children);
    p.bump_into(children);
  } else {
    HF_TRY(Syntax value, parse_type(p));
    children.push_back(std::move(value));
  }
  return Syntax::node(SyntaxKind::ConstArg, std::move(children));
}

Result<Syntax> parse_generic_args(Parser& p) {
  HF_NEST(p);
  SyntaxList children;
  p.eat_punct("::", children);
  HF_CHECK(p.expect_punct("<", children));
  // Testing for `>` before each argument allows `<>` and a trailing comma. The test ignores
  // spacing, so in `Vec<Vec<u8>>` the inner list takes the first `>` and the outer list the
  // second.
  while (!p.peek_punct(">")) {
    HF_TRY(Syntax arg, parse_generic_arg(p));
    children.push_back(std::move(arg));
    if (!p.eat_punct(",", children)) break;
  }
  if (!p.eat_punct(">", children)) return p.error_expected("`,` or `>`");
  return Syntax::node(SyntaxKind::GenericArgs, std::move(children));
}

Result<Syntax> parse_path_segment(Parser& p, PathStyle style) {
  SyntaxList seg;
  if (!peek_segment_name(p, style)) {
    // No name is here, so this call fails; it is made for its message, which names the keyword
    // when one is in the way.
    HF_CHECK(p.expect_ident(seg));
  } else {
    p.bump_into(seg);
  }
  if (peek_args_after_segment(p, style)) {
    HF_TRY(Syntax args, parse_generic_args(p));
    seg.push_back(std::move(args));
  } else if (style == PathStyle::Type && p.peek_group(Delimiter::Parenthesis)) {
    HF_TRY(Syntax args, parse_parenthesized_args(p));
    seg.push_back(std::move(args));
  }
  return Syntax::node(SyntaxKind::PathSegment, std::move(seg));
}

namespace {

// `::{` and `::*` end a `use` path; any other `::` must be followed by a segment.
bool peek_more_segments(const Parser& p, PathStyle style) {
  if (!p.peek_punct("::")) return false;
  if (allows_generic_args(style)) return true;
  // Offset 2 is the tree after `::`. For `a::{b, c}` the path ends at `a` with the cursor still on
  // `::`, which is left to the caller.
  return !p.peek_group(Delimiter::Brace, 2) && !p.peek_punct("*", 2);
}

}  // namespace

Result<Syntax> parse_path_rest(Parser& p, PathStyle style, SyntaxList children) {
  while (peek_more_segments(p, style)) {
    // Both colons are kept as children, so `a::b` has four: a segment, two leaves and a segment.
    p.eat_punct("::", children);
    HF_TRY(Syntax seg, parse_path_segment(p, style));
    children.push_back(std::move(seg));
  }
  return Syntax::node(SyntaxKind::Path, std::move(children));
}

Result<Syntax> parse_path(Parser& p, PathStyle style) {
  SyntaxList children;
  // The group stands in for the leading part, so `$p::new` becomes the group followed by `::` and
  // the segment `new`.
  if (p.peek_group(Delimiter::None)) {
    HF_TRY(Syntax group, parse_path_group(p, style));
    children.push_back(std::move(group));
    return parse_path_rest(p, style, std::move(children));
  }
  if (allows_generic_args(style) && p.peek_punct("<")) {
    SyntaxList qself;
    HF_CHECK(parse_qself_contents(p, qself));
    children.push_back(Syntax::node(SyntaxKind::QSelf, std::move(qself)));
    // A qualified self type is no path by itself: `<T as Trait>` must go on with `::` and a
    // segment.
    HF_CHECK(p.expect_punct("::", children));
  } else {
    p.eat_punct("::", children);
  }
  HF_TRY(Syntax first, parse_path_segment(p, style));
  children.push_back(std::move(first));
  return parse_path_rest(p, style, std::move(children));
}

}  // namespace holdfast::syntax
