// Views of blocks and their statements. The expressions a statement holds are in
// syntax/ast/expressions.hpp.
#pragma once

#include <cstddef>
#include <optional>

#include "syntax/ast/common.hpp"
#include "syntax/ast/generated.hpp"
#include "syntax/ast/patterns.hpp"

namespace holdfast::syntax::ast {

class Expr;
class MacroCall;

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
  // Both look through a `$b:block` fragment.
  AttrList inner_attrs() const;
  Children<Stmt> statements() const;
  // The last statement when it is an expression or macro statement without `;`: the
  // block's value.
  Optional<Stmt> tail() const;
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

// `expression [;]`: without `;` it is block-like or its block's tail.
class ExprStmt : public generated::ExprStmt {
 public:
  HF_AST_NODE_VIEW_ON(ExprStmt, ExprStmt, generated::ExprStmt)
  bool has_semicolon() const;
};

// `attributes let pattern [: type] [= init [else block]];`
class LetStmt : public generated::LetStmt {
 public:
  HF_AST_NODE_VIEW_ON(LetStmt, LetStmt, generated::LetStmt)
  const Syntax& pattern() const;
  // An internal error when a `=` has no initializer after it.
  Optional<Expr> init() const;
  // The block of `let ... else { ... }`.
  Optional<Block> else_block() const;
};

// `attributes path!(...) [;]`.
class MacroStmt : public generated::MacroStmt {
 public:
  HF_AST_NODE_VIEW_ON(MacroStmt, MacroStmt, generated::MacroStmt)
  bool has_semicolon() const;
};

}  // namespace holdfast::syntax::ast
