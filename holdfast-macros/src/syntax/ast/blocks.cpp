/*
 * Finds the statements of a block in its brace group and edits them there. Reads and edits both
 * start at `Block::braces`, which unwraps macro fragments, and `Stmt::can_cast` decides which
 * children count as statements. Indices given by callers count statements only, so they are turned
 * into positions in the raw child list, where inner attributes also stand.
 */
#include "syntax/ast/blocks.hpp"

#include <utility>

#include "syntax/ast/expressions.hpp"
#include "syntax/internal_error.hpp"

namespace holdfast::syntax::ast {

namespace {

// The position of the statement at `index` in a block's brace group, or its size.
std::size_t stmt_position(const SyntaxList& contents, std::size_t index) {
  // For the contents attribute, s0, s1, index 1 gives position 2. Index 2 matches no statement but
  // equals the final count, so the result is 3, the end of the list; index 3 is an internal error.
  std::size_t seen = 0;
  for (std::size_t i = 0; i < contents.size(); ++i) {
    if (!Stmt::can_cast(contents[i])) continue;
    if (seen++ == index) return i;
  }
  if (seen != index) misuse("Block", "as many statements as the insertion index");
  return contents.size();
}

}  // namespace

bool Stmt::can_cast(const Syntax& s) { return s.is_node() && !s.is(SyntaxKind::Attribute); }

const Syntax& Block::braces() const {
  // A `$b:block` fragment: the Block holds the group, which holds the fragment's Block.
  const Syntax* block = &syntax();
  // Each turn goes one fragment deeper. Braces on the current level win over a fragment group, and
  // a level with neither is an internal error.
  while (true) {
    for (const Syntax& c : block->children()) {
      if (c.is_group(Delimiter::Brace)) return c;
    }
    const Syntax* group = nullptr;
    for (const Syntax& c : block->children()) {
      if (c.is_group(Delimiter::None)) group = &c;
    }
    if (!group || !group->child(SyntaxKind::Block)) misuse("Block", "braces");
    block = group->child(SyntaxKind::Block);
  }
}

void BlockMut::insert_stmt(std::size_t index, Syntax stmt) const {
  if (!Stmt::can_cast(stmt)) wrong_kind("a statement", stmt.kind());
  SyntaxList& contents = mut(braces()).children_mut();
  std::size_t at = stmt_position(contents, index);
  contents.insert(contents.begin() + static_cast<std::ptrdiff_t>(at), std::move(stmt));
}

void BlockMut::replace_stmts(SyntaxList stmts) const {
  // Every kind is checked before the old statements are erased, so a wrong one is reported while
  // the block is still whole.
  for (const Syntax& s : stmts) {
    if (!Stmt::can_cast(s)) wrong_kind("a statement", s.kind());
  }
  SyntaxList& contents = mut(braces()).children_mut();
  // Inner attributes lead the list, so their count is also the position where the erasing starts.
  std::size_t attrs = inner_attrs().size();
  contents.erase(contents.begin() + static_cast<std::ptrdiff_t>(attrs), contents.end());
  for (Syntax& s : stmts) contents.push_back(std::move(s));
}

Optional<Stmt> Block::tail() const {
  Optional<Stmt> last;
  // Only the final statement matters: an expression without `;` that is followed by a `let` is not
  // the tail.
  for (Stmt s : statements()) last = s;
  if (!last) return std::nullopt;
  if (auto e = ExprStmt::cast(last->syntax()); e && !e->has_semicolon()) return last;
  if (auto m = MacroStmt::cast(last->syntax()); m && !m->has_semicolon()) return last;
  return std::nullopt;
}

namespace {

bool ends_with_semicolon(const Syntax& stmt) {
  return !stmt.children().empty() && stmt.children().back().is_punct(';');
}

}  // namespace

bool ExprStmt::has_semicolon() const { return ends_with_semicolon(syntax()); }

const Syntax& LetStmt::pattern() const {
  return required_view<Pat>("LetStmt", "a pattern").syntax();
}

Optional<Block> LetStmt::else_block() const {
  const Syntax* otherwise = syntax().child(SyntaxKind::LetElse);
  if (!otherwise) return std::nullopt;
  const Syntax* block = otherwise->child(SyntaxKind::Block);
  if (!block) misuse("LetElse", "a Block");
  return Block(*block);
}

bool MacroStmt::has_semicolon() const { return ends_with_semicolon(syntax()); }

AttrList Block::inner_attrs() const { return leading_attrs(braces().children()); }

Children<Stmt> Block::statements() const {
  const SyntaxList& c = braces().children();
  return Children<Stmt>(c.data(), c.data() + c.size());
}

Optional<Expr> LetStmt::init() const {
  // `let x;` has neither expression nor `=` and gives an empty result.
  if (auto init = optional_view<Expr>()) return init;
  for (const Syntax& c : syntax().children()) {
    if (c.is_punct('=')) misuse("LetStmt", "an initializer after `=`");
  }
  return std::nullopt;
}

}  // namespace holdfast::syntax::ast
