#include "syntax/ast/blocks.hpp"

#include <utility>

#include "syntax/internal_error.hpp"

namespace holdfast::syntax::ast {

namespace {

// The position of the statement at `index` in a block's brace group, or its size.
std::size_t stmt_position(const SyntaxList& contents, std::size_t index) {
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

AttrList Block::inner_attrs() const { return leading_attrs(braces().children()); }

Children<Stmt> Block::statements() const {
  const SyntaxList& c = braces().children();
  return Children<Stmt>(c.data(), c.data() + c.size());
}

void BlockMut::insert_stmt(std::size_t index, Syntax stmt) const {
  if (!Stmt::can_cast(stmt)) wrong_kind("a statement", stmt.kind());
  SyntaxList& contents = mut(braces()).children_mut();
  std::size_t at = stmt_position(contents, index);
  contents.insert(contents.begin() + static_cast<std::ptrdiff_t>(at), std::move(stmt));
}

void BlockMut::replace_stmts(SyntaxList stmts) const {
  for (const Syntax& s : stmts) {
    if (!Stmt::can_cast(s)) wrong_kind("a statement", s.kind());
  }
  SyntaxList& contents = mut(braces()).children_mut();
  std::size_t attrs = inner_attrs().size();
  contents.erase(contents.begin() + static_cast<std::ptrdiff_t>(attrs), contents.end());
  for (Syntax& s : stmts) contents.push_back(std::move(s));
}

const TokenTree& IdentPat::ident() const {
  for (const Syntax& c : syntax().children()) {
    if (c.is_token() && c.token().is_ident() && !c.is_ident("ref") && !c.is_ident("mut")) {
      return c.token();
    }
  }
  misuse("IdentPat", "an identifier");
}

void IdentPatMut::set_ident(TokenTree ident) const {
  if (!ident.is_ident()) wrong_kind("the identifier of an IdentPat", SyntaxKind::Token);
  SyntaxList& c = syntax_mut().children_mut();
  for (Syntax& e : c) {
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
      c.insert(it, Syntax::token(TokenTree::ident("mut", span)));
      return;
    }
  }
}

}  // namespace holdfast::syntax::ast
