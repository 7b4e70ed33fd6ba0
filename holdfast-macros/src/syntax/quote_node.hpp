// Building tree nodes from quasi-quoted Rust, with parsed subtrees in the holes.
//
//   Syntax ty = ast::quote_node(ast::Piece::Type, span, "Pin<&'pin mut (#ty)>",
//                               {{"ty", field.ty().syntax()}});
//
// The template is parsed once, with a placeholder in each hole; then each placeholder is
// replaced by a copy of its subtree, at the outermost node that holds only the placeholder
// and is of the subtree's family (a type for a type, an expression for an expression, an
// item for an item or a statement, ...).
// The subtrees are never printed and parsed again, so they keep their exact structure, and
// nothing of the user's input can change how the template parses.
//
// A hole stands where an identifier could: a lifetime or a where predicate is spliced as
// part of the node around it (a generic parameter, a Generics or GenericArgs list).
//
// Templates are holdfast's own code: a template that does not parse as its piece, a hole
// without a value, a value without a hole, or a value in a position of another family is
// an internal error.
//
// It parses its templates, so it sits above both the parser and the typed views, in the
// views' namespace as one more way to make the nodes they read: syntax/ast/ itself only
// reads and edits trees and never includes the parser.
#pragma once

#include <initializer_list>
#include <string_view>

#include "syntax/span.hpp"
#include "syntax/token.hpp"
#include "syntax/tree.hpp"

namespace holdfast::syntax::ast {

// What the template is.
enum class Piece {
  Type,
  Path,  // a path as types write it: `::holdfast::__private::PinnedDrop`, `Vec<T>`
  Expr,
  Pattern,
  Stmt,  // an item in a statement's place is the item itself
  Item,
  Attribute,  // one outer attribute
  FnParam,
  GenericParam,
  WherePredicate,
};

// One hole's value: a parsed subtree, or an identifier token that takes the place of an
// identifier in the template.
class NodeHole {
 public:
  NodeHole(std::string_view name, const Syntax& node) : name_(name), node_(&node) {}
  NodeHole(std::string_view name, const TokenTree& ident) : name_(name), ident_(&ident) {}

  std::string_view name() const { return name_; }
  const Syntax* node() const { return node_; }
  const TokenTree* ident() const { return ident_; }

 private:
  std::string_view name_;
  const Syntax* node_ = nullptr;
  const TokenTree* ident_ = nullptr;
};

Syntax quote_node(Piece piece, Span span, std::string_view text,
                  std::initializer_list<NodeHole> holes = {});

}  // namespace holdfast::syntax::ast
