#include "syntax/parse/patterns.hpp"

#include <optional>

#include "syntax/parse/attributes.hpp"
#include "syntax/parse/body_internal.hpp"
#include "syntax/parse/expressions.hpp"
#include "syntax/parse/macros.hpp"
#include "syntax/parse/paths.hpp"
#include "syntax/parse/statements.hpp"
#include "syntax/parse/types.hpp"
#include "syntax/text.hpp"

namespace holdfast::syntax {

namespace {

using body::parse_comma_separated;
using body::peek_literal;
using body::peek_value_path_start;

// Declared here because range bounds and prefixed patterns call it before its definition.
Result<Syntax> parse_pattern_no_range(Parser& p);

// A pattern inside a tuple, tuple-struct, slice or parenthesised pattern or a struct
// pattern's field, where a guard may follow it (unstable guard patterns: `Some(x if x > 1)`;
// the guard takes the alternatives before it).
Result<Syntax> parse_sub_pattern(Parser& p) {
  HF_TRY(Syntax pat, parse_pattern(p));
  if (!p.peek_keyword("if")) return pat;
  SyntaxList children;
  children.push_back(std::move(pat));
  p.bump_into(children);
  HF_TRY(Syntax condition, parse_expr(p));
  children.push_back(std::move(condition));
  return Syntax::node(SyntaxKind::GuardPat, std::move(children));
}

// Shared by parentheses and brackets as the callback for parse_group. The commas land in `out`
// too, which is how `(a,)` is told from `(a)` later.
Result<void> parse_pattern_list(Parser& p, SyntaxList& out) {
  return parse_comma_separated(p, out, parse_sub_pattern);
}

// --- literals and range bounds -------------------------------------------------------

// `-`? then a literal token, `true` or `false`.
bool peek_literal_pattern(const Parser& p) {
  // A `-` counts only when a literal follows, so `-1` matches and `-x` does not. peek(1) is tested
  // first because nothing may follow.
  if (p.peek_punct("-")) return p.peek(1) && p.peek(1)->is_literal();
  return peek_literal(p);
}

// Takes the next token unchecked, so peek_literal_pattern must have held. `-1` gives two children,
// `1` gives one.
Result<Syntax> parse_literal_pattern(Parser& p) {
  SyntaxList children;
  p.eat_punct("-", children);
  p.bump_into(children);
  return Syntax::node(SyntaxKind::LitPat, std::move(children));
}

bool peek_range_pat_op(const Parser& p) {
  return p.peek_punct("..=") || p.peek_punct("...") || p.peek_punct("..");
}

// Longer operators go first: `..` also matches the start of `..=` and `...`, and taking it early
// would leave a stray `=` or `.` behind.
void bump_range_pat_op(Parser& p, SyntaxList& out) {
  if (!p.eat_punct("..=", out) && !p.eat_punct("...", out)) p.eat_punct("..", out);
}

// What a range's upper bound can start with; a half-open `a..` ends before anything else.
bool peek_range_bound(const Parser& p) {
  return peek_literal_pattern(p) || peek_value_path_start(p) || p.peek_group(Delimiter::None) ||
         (p.peek_keyword("const") && p.peek_group(Delimiter::Brace, 1));
}

// Callers have already seen `const` with a brace group after it.
Result<Syntax> parse_const_block_pattern(Parser& p) {
  SyntaxList children;
  p.bump_into(children);
  HF_TRY(Syntax block, parse_block(p));
  children.push_back(std::move(block));
  return Syntax::node(SyntaxKind::ConstBlockPat, std::move(children));
}

// Runs only after peek_range_bound held, so a `const` here has its block and the remaining case is
// a path.
Result<Syntax> parse_range_bound(Parser& p) {
  if (peek_literal_pattern(p)) return parse_literal_pattern(p);
  if (p.peek_keyword("const")) return parse_const_block_pattern(p);
  if (p.peek_group(Delimiter::None)) return parse_pattern_no_range(p);
  HF_TRY(Syntax path, parse_path(p, PathStyle::Expr));
  return Syntax::node(SyntaxKind::PathPat, std::move(path));
}

// `lower..=upper`, `lower..upper`, `lower...upper` (obsolete) or `lower..`, after `lower`.
Result<Syntax> parse_range_after(Parser& p, Syntax lower) {
  SyntaxList children;
  children.push_back(std::move(lower));
  // Must be worked out before the operator is consumed. `1..` may stop there, while `1..=` with no
  // bound after it is an error.
  bool half_open = p.peek_punct("..") && !p.peek_punct("..=") && !p.peek_punct("...");
  bump_range_pat_op(p, children);
  if (peek_range_bound(p)) {
    HF_TRY(Syntax upper, parse_range_bound(p));
    children.push_back(std::move(upper));
  } else if (!half_open) {
    return p.error_expected("a pattern");
  }
  return Syntax::node(SyntaxKind::RangePat, std::move(children));
}

// `..` (rest) or `..upper`, `..=upper`.
Result<Syntax> parse_leading_dots(Parser& p) {
  SyntaxList children;
  // Remembered before the operator goes: without an upper bound, `..=` is an error, but `..` is a
  // rest pattern.
  bool inclusive = p.peek_punct("..=");
  bump_range_pat_op(p, children);
  if (!peek_range_bound(p)) {
    if (inclusive) return p.error_expected("a pattern");
    return Syntax::node(SyntaxKind::RestPat, std::move(children));
  }
  HF_TRY(Syntax upper, parse_range_bound(p));
  // The operator is the first child here, whereas a range with a lower bound starts with that
  // bound.
  children.push_back(std::move(upper));
  return Syntax::node(SyntaxKind::RangePat, std::move(children));
}

// --- bindings ------------------------------------------------------------------------

// `[ref] [mut] name [@ subpattern]`.
Result<Syntax> parse_ident_pattern(Parser& p) {
  // Children come out as `ref`, `mut`, name, `@`, subpattern, each optional but the name. The
  // ident_pat accessors depend on this order.
  SyntaxList children;
  p.eat_keyword("ref", children);
  p.eat_keyword("mut", children);
  HF_CHECK(p.expect_ident(children));
  if (p.eat_punct("@", children)) {
    HF_NEST(p);
    // The subpattern may be a range but not a bare alternative: `n @ 1..=5` binds over the whole
    // range, while `n @ 1 | 2` ends the binding before the `|`.
    HF_TRY(Syntax sub, parse_pattern_no_alt(p));
    children.push_back(std::move(sub));
  }
  return Syntax::node(SyntaxKind::IdentPat, std::move(children));
}

// Declared ahead for parse_prefixed_pattern, which tests its inner pattern with it.
bool can_be_range_bound(const Syntax& pat);
Result<Syntax> parse_range_after(Parser& p, Syntax lower);

// `&pat`, `&mut pat`, `&pin mut pat`, `box pat`; `&&pat` is two references, one `&` each.
// A range after `&` must be parenthesised, except in the old `&0...9` form.
Result<Syntax> parse_prefixed_pattern(Parser& p, SyntaxKind kind) {
  HF_NEST(p);
  SyntaxList children;
  p.bump_into(children);
  // A lone `mut` is looked for only when no pin modifier was taken; `box` accepts neither.
  if (kind == SyntaxKind::RefPat && !eat_pin_modifier(p, children)) {
    p.eat_keyword("mut", children);
  }
  // No range is read here, so `&1..=9` stops after `&1`. A RefPat is no range bound either, so the
  // `..=` is left to the caller.
  HF_TRY(Syntax inner, parse_pattern_no_range(p));
  // `&0...9` becomes a RefPat around the range 0 to 9, not a range that starts at `&0`.
  if (kind == SyntaxKind::RefPat && p.peek_punct("...") && can_be_range_bound(inner)) {
    HF_TRY(inner, parse_range_after(p, std::move(inner)));
  }
  children.push_back(std::move(inner));
  return Syntax::node(kind, std::move(children));
}

// --- structs -------------------------------------------------------------------------

// `name: pat`, `0: pat`, or a shorthand binding `[box] [ref] [mut] name`.
Result<Syntax> parse_struct_pat_field(Parser& p, SyntaxList attrs) {
  SyntaxList children = std::move(attrs);
  // `:` also matches the first half of `::`, so that case is ruled out. A literal is allowed for
  // tuple indexes, as in `0: a`.
  const TokenTree* t = p.peek();
  bool named =
      t && (t->is_literal() || p.peek_ident()) && p.peek_punct(":", 1) && !p.peek_punct("::", 1);
  if (named) {
    // The name and then the `:`, both confirmed by `named`.
    p.bump_into(children);
    p.bump_into(children);
    HF_TRY(Syntax pat, parse_sub_pattern(p));
    children.push_back(std::move(pat));
  } else if (p.peek_keyword("box")) {
    // Gives the same shape as parse_prefixed_pattern, the `box` token and then the pattern, but a
    // shorthand field takes only a binding.
    SyntaxList boxed;
    p.bump_into(boxed);
    HF_TRY(Syntax binding, parse_ident_pattern(p));
    boxed.push_back(std::move(binding));
    children.push_back(Syntax::node(SyntaxKind::BoxPat, std::move(boxed)));
  } else {
    HF_TRY(Syntax binding, parse_ident_pattern(p));
    children.push_back(std::move(binding));
  }
  return Syntax::node(SyntaxKind::StructPatField, std::move(children));
}

Result<void> parse_struct_pat_body(Parser& p, SyntaxList& out) {
  while (!p.at_end()) {
    // Read before it is known whether a field or `..` follows; whichever it is takes them as its
    // first children.
    HF_TRY(SyntaxList attrs, parse_outer_attributes(p));
    if (p.peek_punct("..")) {
      SyntaxList rest = std::move(attrs);
      p.eat_punct("..", rest);
      out.push_back(Syntax::node(SyntaxKind::RestPat, std::move(rest)));
      // Stops right after `..`, taking no comma or further field, so the rest pattern is the last
      // child.
      return {};
    }
    HF_TRY(Syntax field, parse_struct_pat_field(p, std::move(attrs)));
    out.push_back(std::move(field));
    // The comma after the last field is optional: `{ a, b }` leaves here, and `{ a, b, }` leaves
    // through the loop condition.
    if (p.at_end()) break;
    HF_CHECK(p.expect_punct(",", out));
  }
  return {};
}

// After a path: `path(...)`, `path { ... }`, a range, or the path itself.
Result<Syntax> parse_pat_after_path(Parser& p, Syntax path) {
  // The path goes first and the group last; pat_path, pat_elements and struct_pat_fields rely on
  // those two positions.
  SyntaxList children;
  children.push_back(std::move(path));
  if (p.peek_group(Delimiter::Parenthesis)) {
    HF_TRY(Syntax elems, p.parse_group(Delimiter::Parenthesis, parse_pattern_list));
    children.push_back(std::move(elems));
    return Syntax::node(SyntaxKind::TupleStructPat, std::move(children));
  }
  if (p.peek_group(Delimiter::Brace)) {
    HF_TRY(Syntax body, p.parse_group(Delimiter::Brace, parse_struct_pat_body));
    children.push_back(std::move(body));
    return Syntax::node(SyntaxKind::StructPat, std::move(children));
  }
  // A range operator after the path is not consumed here; parse_pattern_no_alt finds it and uses
  // this node as the lower bound.
  return Syntax::node(SyntaxKind::PathPat, std::move(children));
}

// A macro call, a tuple-struct or struct pattern, or a path, after the path.
Result<Syntax> parse_path_pattern_after(Parser& p, Syntax path) {
  // parse_none_group_pattern joins here too, so a path begun by a fragment can take the same
  // endings as a written one.
  if (body::peek_macro_bang(p)) {
    HF_TRY(Syntax call, parse_macro_call_after_path(p, std::move(path)));
    return Syntax::node(SyntaxKind::MacroPat, std::move(call));
  }
  return parse_pat_after_path(p, std::move(path));
}

Result<Syntax> parse_path_pattern(Parser& p) {
  // In the Expr style generic arguments need `::` before them, as in `None::<u8>`.
  HF_TRY(Syntax path, parse_path(p, PathStyle::Expr));
  return parse_path_pattern_after(p, std::move(path));
}

// A binding unless a path, a call-like or struct pattern, a macro, or a range follows the
// name (`X..=Y` names constants).
bool peek_binding(const Parser& p) {
  // `ref` and `mut` settle the question without looking at what follows.
  if (p.peek_keyword("ref") || p.peek_keyword("mut")) return true;
  if (!p.peek_ident()) return false;
  // One look past the name decides. `..` also matches the start of `..=`, so `A..=B` is read as
  // paths. A lone `None` has nothing after it and becomes an IdentPat, since syntax cannot tell a
  // constant from a new name.
  return !p.peek_punct("::", 1) && !p.peek_group(Delimiter::Parenthesis, 1) &&
         !p.peek_group(Delimiter::Brace, 1) && !p.peek_punct("!", 1) && !p.peek_punct("..", 1);
}

// --- groups --------------------------------------------------------------------------

// `()`, `(a,)`, `(a, b)` and `(..)` are tuples; `(a)` is parenthesised.
Result<Syntax> parse_paren_pattern(Parser& p) {
  HF_TRY(Syntax group, p.parse_group(Delimiter::Parenthesis, parse_pattern_list));
  const SyntaxList& c = group.children();
  // Counts the commas as well: `(a,)` has two children and `()` has none, so both are tuples. `(a
  // | b)` has a single OrPat child and is parenthesised.
  bool paren = c.size() == 1 && !c.front().is(SyntaxKind::RestPat);
  return Syntax::node(paren ? SyntaxKind::ParenPat : SyntaxKind::TuplePat, std::move(group));
}

Result<Syntax> parse_slice_pattern(Parser& p) {
  // `..` needs no special case: `[a, .., b]` gets a RestPat element, and `[rest @ ..]` an IdentPat
  // with a RestPat inside.
  HF_TRY(Syntax group, p.parse_group(Delimiter::Bracket, parse_pattern_list));
  return Syntax::node(SyntaxKind::SlicePat, std::move(group));
}

Result<void> parse_one_pattern(Parser& p, SyntaxList& out) {
  // Alternatives are included, since a pattern fragment may hold `A | B`.
  HF_TRY(Syntax pat, parse_pattern(p));
  out.push_back(std::move(pat));
  return {};
}

// A `$p:path` fragment holds a path as types write it, `S<T>`, `m::E<'a>::V`, which is
// no pattern: no pattern has a `<` right after a name. The group's own tokens tell, with
// no parse.
bool holds_type_style_path(const TokenTree& group) {
  TokenSpan s = group.stream();
  for (std::size_t i = 1; i < s.size(); ++i) {
    if (s[i].is_punct('<') && s[i - 1].is_ident()) return true;
  }
  return false;
}

Result<void> parse_type_style_path_pattern(Parser& p, SyntaxList& out) {
  HF_TRY(Syntax path, parse_path(p, PathStyle::Type));
  // Wrapped as a PathPat so that the group holds a pattern whichever callback filled it.
  out.push_back(Syntax::node(SyntaxKind::PathPat, std::move(path)));
  return {};
}

// An invisible group from a macro_rules fragment is one pattern; a `$p:path` fragment can
// still start a longer path or a tuple-struct or struct pattern. The contents are parsed
// once, as a pattern (or as a path when they are written as a type's), and a plain path
// among them becomes the start of the path.
Result<Syntax> parse_none_group_pattern(Parser& p) {
  // Looks at the token after the group, so it has to run before the group is consumed.
  bool extends_path = p.peek_punct("::", 1) || p.peek_group(Delimiter::Parenthesis, 1) ||
                      p.peek_group(Delimiter::Brace, 1);
  bool type_style = holds_type_style_path(*p.peek());
  HF_TRY(Syntax group, type_style ? p.parse_group(Delimiter::None, parse_type_style_path_pattern)
                                  : p.parse_group(Delimiter::None, parse_one_pattern));
  std::optional<Syntax> path = extends_path ? body::path_in_fragment_group(group) : std::nullopt;
  // Nothing continues the fragment, or it holds no plain path, so it stays a pattern of its own,
  // which may still be a range bound.
  if (!path) return Syntax::node(SyntaxKind::NoneGroupPat, std::move(group));
  // With `$p` holding `m::E` and `$p(x)` written, the group's PathPat is replaced by its bare
  // path, the group becomes the first part of a new path, and `(x)` then makes a TupleStructPat.
  group.children_mut().front() = std::move(*path);
  SyntaxList start;
  start.push_back(std::move(group));
  HF_TRY(Syntax whole, parse_path_rest(p, PathStyle::Expr, std::move(start)));
  return parse_path_pattern_after(p, std::move(whole));
}

// A pattern that cannot be a range's lower bound.
Result<Syntax> parse_pattern_no_range(Parser& p) {
  const TokenTree* t = p.peek();
  if (!t) return p.error_expected("a pattern");
  if (t->is_ident("_")) return Syntax::node(SyntaxKind::WildcardPat, p.bump());
  if (t->is_punct('!')) return Syntax::node(SyntaxKind::NeverPat, p.bump());
  if (peek_literal_pattern(p)) return parse_literal_pattern(p);
  if (p.peek_punct("&")) return parse_prefixed_pattern(p, SyntaxKind::RefPat);
  if (p.peek_keyword("box")) return parse_prefixed_pattern(p, SyntaxKind::BoxPat);
  if (p.peek_punct("..")) return parse_leading_dots(p);
  if (p.peek_group(Delimiter::Parenthesis)) return parse_paren_pattern(p);
  if (p.peek_group(Delimiter::Bracket)) return parse_slice_pattern(p);
  if (p.peek_group(Delimiter::None)) return parse_none_group_pattern(p);
  if (p.peek_keyword("const") && p.peek_group(Delimiter::Brace, 1)) {
    return parse_const_block_pattern(p);
  }
  if (peek_binding(p)) return parse_ident_pattern(p);
  if (peek_value_path_start(p)) return parse_path_pattern(p);
  if (t->is_ident() && !t->raw() && is_keyword(t->text())) {
    return Error::at(t->span(), cat({"expected a pattern, found keyword `", t->text(), "`"}));
  }
  return p.error_expected("a pattern");
}

// IdentPat is absent because peek_binding already turns a name before `..` into a path. A fragment
// group is accepted without looking inside, which lets `$a..=$b` work.
bool can_be_range_bound(const Syntax& pat) {
  return pat.is(SyntaxKind::LitPat) || pat.is(SyntaxKind::PathPat) ||
         pat.is(SyntaxKind::ConstBlockPat) || pat.is(SyntaxKind::NoneGroupPat);
}

}  // namespace

Result<Syntax> parse_pattern_no_alt(Parser& p) {
  HF_TRY(Syntax pat, parse_pattern_no_range(p));
  // After a pattern that cannot be a bound, the operator stays at the cursor for the caller.
  if (peek_range_pat_op(p) && can_be_range_bound(pat)) return parse_range_after(p, std::move(pat));
  return pat;
}

Result<Syntax> parse_pattern(Parser& p) {
  SyntaxList children;
  // A leading `|` is kept as a child, so `| A` becomes an OrPat with one alternative.
  bool leading = p.eat_punct("|", children);
  HF_TRY(Syntax first, parse_pattern_no_alt(p));
  children.push_back(std::move(first));
  // `|` also matches the first half of `||`, which does not separate alternatives.
  while (p.peek_punct("|") && !p.peek_punct("||")) {
    p.eat_punct("|", children);
    HF_TRY(Syntax alt, parse_pattern_no_alt(p));
    children.push_back(std::move(alt));
  }
  // A single pattern is returned unwrapped, so an OrPat means that a `|` was written.
  if (children.size() == 1 && !leading) return std::move(children.front());
  return Syntax::node(SyntaxKind::OrPat, std::move(children));
}

}  // namespace holdfast::syntax
