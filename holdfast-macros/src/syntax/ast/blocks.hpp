// Views of blocks, their statements, and binding patterns.
#pragma once

#include <cstddef>
#include <optional>

#include "syntax/ast/common.hpp"

namespace holdfast::syntax::ast {

// A statement of a block: `let`, an expression or macro statement, `;`, an item, or a
// `$s:stmt` fragment.
class Stmt : public View {
 public:
  HF_AST_FAMILY_VIEW(Stmt)
};

// `{ inner attributes, statements }`, looking through a `$b:block` fragment.
class Block : public View {
 public:
  HF_AST_NODE_VIEW(Block, Block)
  AttrList inner_attrs() const;
  Children<Stmt> statements() const;
  // The brace group that holds the contents.
  const Syntax& braces() const;
};

class BlockMut : public Block, MutView {
 public:
  HF_AST_MUT_VIEW(BlockMut, Block)
  // Inserts `stmt` before the statement at `index` (after the inner attributes), or at the
  // end when `index` is the number of statements.
  void insert_stmt(std::size_t index, Syntax stmt) const;
  void push_front_stmt(Syntax stmt) const { insert_stmt(0, std::move(stmt)); }
  // Replaces every statement by `stmts`; the inner attributes stay.
  void replace_stmts(SyntaxList stmts) const;
};

// `[ref] [mut] name [@ subpattern]`.
class IdentPat : public View {
 public:
  HF_AST_NODE_VIEW(IdentPat, IdentPat)
  const TokenTree& ident() const;
  bool is_mut() const { return has_keyword("mut"); }
};

class IdentPatMut : public IdentPat, MutView {
 public:
  HF_AST_MUT_VIEW(IdentPatMut, IdentPat)
  void set_ident(TokenTree ident) const;
  // Adds `mut` (with `span`) or removes it.
  void set_mut(bool mutable_binding, Span span) const;
};

}  // namespace holdfast::syntax::ast
