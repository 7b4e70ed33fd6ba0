/*
 * Finds the parts of pattern nodes by testing the kinds of their children, and edits binding
 * patterns in place. The element ranges and the lookup inside wrapper groups rest on patterns_in,
 * which filters through Pat::can_cast and so through is_pattern. The accessors copy no nodes; what
 * they return points into the tree. The edits find the name by the address of the token that
 * ident() returns.
 */
#include "syntax/ast/patterns.hpp"

#include <utility>

#include "syntax/kind_families.hpp"

namespace holdfast::syntax::ast {

namespace {

// Spans all the children, leaving it to the iterator to skip what is_pattern rejects: in `(a, b)`
// the comma is passed over and two views remain.
Children<Pat> patterns_in(const Syntax& node) {
  const SyntaxList& c = node.children();
  return Children<Pat>(c.data(), c.data() + c.size());
}

}  // namespace

bool Pat::can_cast(const Syntax& s) { return is_pattern(s); }

const TokenTree& IdentPat::ident() const {
  for (const Syntax& c : syntax().children()) {
    // `ref` and `mut` are identifier tokens too, so they must be passed over: `ref mut x @ y`
    // gives `x`.
    if (c.is_token() && c.token().is_ident() && !c.is_ident("ref") && !c.is_ident("mut")) {
      return c.token();
    }
  }
  misuse("IdentPat", "an identifier");
}

const Syntax* IdentPat::subpattern() const {
  auto sub = optional_view<Pat>();
  // The address is that of the tree node, not of the local view, so it outlives this call.
  return sub ? &sub->syntax() : nullptr;
}

void IdentPatMut::set_ident(TokenTree ident) const {
  if (!ident.is_ident()) wrong_kind("the identifier of an IdentPat", SyntaxKind::Token);
  SyntaxList& c = syntax_mut().children_mut();
  for (Syntax& e : c) {
    // Matching by address picks the very token ident() chose, without repeating its keyword tests
    // here.
    if (e.is_token() && &e.token() == &this->ident()) {
      e.set_token(std::move(ident));
      return;
    }
  }
}

void IdentPatMut::set_mut(bool mutable_binding, Span span) const {
  if (is_mut() == mutable_binding) return;
  SyntaxList& c = syntax_mut().children_mut();
  if (!mutable_binding) {
    for (auto it = c.begin(); it != c.end(); ++it) {
      if (it->is_ident("mut")) {
        c.erase(it);
        return;
      }
    }
  }
  // `mut` goes after any `ref`, right before the name.
  for (auto it = c.begin(); it != c.end(); ++it) {
    if (it->is_token() && &it->token() == &ident()) {
      // Inserting can move the elements, so `it` must not be used afterwards.
      c.insert(it, Syntax::token(TokenTree::ident("mut", span)));
      return;
    }
  }
}

Children<Pat> TupleStructPat::elements() const {
  return patterns_in(group_child(Delimiter::Parenthesis, "TupleStructPat", "parentheses"));
}

Children<Pat> TuplePat::elements() const {
  return patterns_in(group_child(Delimiter::Parenthesis, "TuplePat", "parentheses"));
}

Children<Pat> SlicePat::elements() const {
  return patterns_in(group_child(Delimiter::Bracket, "SlicePat", "brackets"));
}

Children<Pat> OrPat::alternatives() const { return patterns_in(syntax()); }

const TokenTree& StructPatField::name() const {
  for (const Syntax& c : syntax().children()) {
    // A written name comes before its `:`, so the first token is the name; a shorthand keeps its
    // tokens inside its pattern node.
    if (c.is_token()) return c.token();
  }
  const Syntax& shorthand = pattern();
  if (auto binding = IdentPat::cast(shorthand)) return binding->ident();
  // For `box ref x`, inner() gives the IdentPat and ident() gives `x`; the checked IdentPat
  // constructor raises an internal error on any other kind.
  if (shorthand.is(SyntaxKind::BoxPat)) return IdentPat(WrapperPat(shorthand).inner()).ident();
  misuse("StructPatField", "a name");
}

const Syntax& StructPatField::pattern() const {
  return required_view<Pat>("StructPatField", "a pattern").syntax();
}

const Syntax& StructPat::braces() const {
  return group_child(Delimiter::Brace, "StructPat", "braces");
}

Children<StructPatField> StructPat::fields() const {
  const SyntaxList& c = braces().children();
  return Children<StructPatField>(c.data(), c.data() + c.size());
}

bool StructPat::has_rest() const { return braces().child(SyntaxKind::RestPat) != nullptr; }

bool WrapperPat::can_cast(const Syntax& s) {
  return s.is(SyntaxKind::RefPat) || s.is(SyntaxKind::BoxPat) || s.is(SyntaxKind::ParenPat) ||
         s.is(SyntaxKind::NoneGroupPat);
}

// `&` and `box` are followed by the pattern; parentheses and a fragment's invisible group
// hold it.
const Syntax& WrapperPat::inner() const {
  if (auto pat = optional_view<Pat>()) return pat->syntax();
  for (const Syntax& c : syntax().children()) {
    if (!c.is_group()) continue;
    // An empty group gives no view, so the search moves on to the next child.
    if (auto pat = patterns_in(c).first()) {
      return pat->syntax();
    }
  }
  misuse(kind_name(kind()), "a pattern");
}

}  // namespace holdfast::syntax::ast
