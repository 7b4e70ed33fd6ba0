// Views of patterns. Pattern nodes carry no attributes; struct pattern fields do.
#pragma once

#include "syntax/ast/common.hpp"
#include "syntax/ast/generated.hpp"

namespace holdfast::syntax::ast {

// Any pattern.
class Pat : public View {
 public:
  HF_AST_FAMILY_VIEW(Pat)
};

// `[ref] [mut] name [@ subpattern]`.
class IdentPat : public generated::IdentPat {
 public:
  HF_AST_NODE_VIEW_ON(IdentPat, IdentPat, generated::IdentPat)
  const TokenTree& ident() const;
  // The pattern after `@`, null when absent.
  const Syntax* subpattern() const;
};

class IdentPatMut : public IdentPat, MutView {
 public:
  HF_AST_MUT_VIEW(IdentPatMut, IdentPat)
  void set_ident(TokenTree ident) const;
  // Adds `mut` (with `span`) or removes it.
  void set_mut(bool mutable_binding, Span span) const;
};

// `path(elements)`.
class TupleStructPat : public generated::TupleStructPat {
 public:
  HF_AST_NODE_VIEW_ON(TupleStructPat, TupleStructPat, generated::TupleStructPat)
  Children<Pat> elements() const;
};

// `()`, `(a,)`, `(a, b)`, `(..)`.
class TuplePat : public View {
 public:
  HF_AST_NODE_VIEW(TuplePat, TuplePat)
  Children<Pat> elements() const;
};

// `[a, .., b]`.
class SlicePat : public View {
 public:
  HF_AST_NODE_VIEW(SlicePat, SlicePat)
  Children<Pat> elements() const;
};

// `[|] A | B ...`.
class OrPat : public View {
 public:
  HF_AST_NODE_VIEW(OrPat, OrPat)
  Children<Pat> alternatives() const;
};

// `name: pat`, `0: pat`, or a shorthand binding `[box] [ref] [mut] name`.
class StructPatField : public View {
 public:
  HF_AST_NODE_VIEW(StructPatField, StructPatField)
  AttrList attrs() const { return leading_attrs(syntax().children()); }
  // The field's name or index; the binding's name in a shorthand.
  const TokenTree& name() const;
  // What follows `:`, or the shorthand's IdentPat or BoxPat.
  const Syntax& pattern() const;
};

// `path { fields [, ..] }`.
class StructPat : public generated::StructPat {
 public:
  HF_AST_NODE_VIEW_ON(StructPat, StructPat, generated::StructPat)
  Children<StructPatField> fields() const;
  // Ends with `..`.
  bool has_rest() const;
  const Syntax& braces() const;
};

// RefPat, BoxPat, ParenPat and NoneGroupPat (a `$p:pat` fragment): one pattern inside.
class WrapperPat : public View {
 public:
  HF_AST_FAMILY_VIEW(WrapperPat)
  const Syntax& inner() const;
};

// `&pat`, `&mut pat`, `&pin mut pat`.
class RefPat : public WrapperPat {
 public:
  HF_AST_NODE_VIEW_ON(RefPat, RefPat, WrapperPat)
  bool is_mut() const { return has_keyword("mut"); }
};

}  // namespace holdfast::syntax::ast
