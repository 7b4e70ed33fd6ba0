// The syntax tree: lossless and concrete.
//
// Every element is a token, a delimited group, or a node; a node has a kind and an ordered
// list of children. The tokens of a tree, read in order, are exactly the tokens it was
// parsed from (spans and origins included), so printing is an in-order walk and an
// unchanged tree prints its input back. The typed views over it (syntax/ast/) are the only
// other code that knows which child of a node is where.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string_view>

#include "syntax/error.hpp"
#include "syntax/text.hpp"
#include "syntax/token.hpp"

namespace holdfast::syntax {

enum class SyntaxKind : std::uint16_t {
  Token,  // an identifier, punctuation character or literal
  Group,  // a delimited group; its children are its contents
#define HF_NODE(name, ...) name,
#include "syntax/kinds.def"
#undef HF_NODE
};

std::string_view kind_name(SyntaxKind kind);

class Syntax {
 public:
  // A leaf; `token` must not be a group.
  static Syntax token(TokenTree token);
  // A punctuation leaf.
  static Syntax punct(char ch, Spacing spacing, Span span);
  // A group with parsed contents; the header's own stream is ignored.
  static Syntax group(const TokenTree& header, ArenaVec<Syntax> children);
  static Syntax node(SyntaxKind kind, ArenaVec<Syntax> children = {});
  // A node with one child, moved in.
  static Syntax node(SyntaxKind kind, Syntax child);
  // Not `node(kind, {std::move(a), ...})`: an initializer list's elements cannot be moved
  // from, so each child's whole subtree would be copied.
  static Syntax node(SyntaxKind kind, std::initializer_list<Syntax> children) = delete;
  // A token tree as an unparsed element: a leaf, or a group of unparsed elements that keeps
  // the tree itself too (see `kept_tokens`).
  static Syntax opaque(const TokenTree& tree);

  // Trees built by loops (long operator or method chains) nest far deeper than the stack
  // allows recursion, so copying recurses only to a fixed depth (see kDirectDepth).
  // Assigning an element its own descendant (`e = std::move(e.children_mut()[0])`) is
  // allowed. An element is a record of the current arena: it has nothing to destroy.
  Syntax(const Syntax& other);
  Syntax(Syntax&& other) noexcept = default;
  Syntax& operator=(const Syntax& other);
  Syntax& operator=(Syntax&& other) noexcept;
  ~Syntax() = default;

  // For the copy constructor, which builds elements in place; nobody else can name the tag.
  class WithoutChildren {
    explicit WithoutChildren() = default;
    friend class Syntax;
  };
  // A copy of `other` without its children.
  Syntax(WithoutChildren, const Syntax& other)
      : kind_(other.kind_), keeps_tokens_(other.keeps_tokens_), header_(other.header_) {}

  SyntaxKind kind() const { return kind_; }
  bool is(SyntaxKind kind) const { return kind_ == kind; }
  bool is_token() const { return kind_ == SyntaxKind::Token; }
  bool is_group() const { return kind_ == SyntaxKind::Group; }
  bool is_group(Delimiter d) const { return is_group() && header_.delimiter() == d; }
  bool is_node() const { return !is_token() && !is_group(); }

  // Leaf tests, false for groups and nodes.
  bool is_ident(std::string_view text) const { return is_token() && header_.is_ident(text); }
  bool is_punct(char ch) const { return is_token() && header_.is_punct(ch); }

  // The leaf token, or a group's header (delimiter and spans; its stream is empty, except
  // for the kept tokens below).
  const TokenTree& token() const { return header_; }
  void set_token(TokenTree token) {
    keeps_tokens_ = false;
    header_ = std::move(token);
  }

  // A group the parser took whole (`opaque`) keeps the token tree it was, so that its
  // contents can be read as tokens (by another parser, or printed) without being rebuilt
  // from the elements; they are the input's own, which never change (see TokenSpan). Null
  // for other elements, and once the group's children have been handed out for changing.
  const TokenSpan* kept_tokens() const { return keeps_tokens_ ? &header_.stream() : nullptr; }

  const ArenaVec<Syntax>& children() const { return children_; }
  ArenaVec<Syntax>& children_mut() {
    forget_tokens();
    return children_;
  }

  // The first child node of this kind, or null.
  const Syntax* child(SyntaxKind kind) const;
  Syntax* child_mut(SyntaxKind kind);

  // Spans of the first and last token, for errors covering the element (a group counts as
  // one token); none for an element without tokens.
  std::optional<Span> first_span() const;
  std::optional<Span> last_span() const;

 private:
  Syntax() = default;
  void swap(Syntax& other) noexcept;
  void forget_tokens() {
    if (!keeps_tokens_) return;
    keeps_tokens_ = false;
    header_.set_stream({});
  }
  // Copying and destroying recurse as far as this depth, like the implicit members would,
  // and hand deeper child lists to an explicit stack: ordinary trees cost what plain
  // copies and destruction cost, and no tree recurses deeper.
  static constexpr int kDirectDepth = 64;
  struct PendingCopy {
    const ArenaVec<Syntax>* from;
    ArenaVec<Syntax>* to;
  };
  static void copy_within(const ArenaVec<Syntax>& from, ArenaVec<Syntax>& to, int depth,
                          ArenaVec<PendingCopy>& deeper);

  SyntaxKind kind_ = SyntaxKind::Token;
  bool keeps_tokens_ = false;
  TokenTree header_ = TokenTree::punct(' ', Spacing::Alone, Span::call_site());
  ArenaVec<Syntax> children_;
};

using SyntaxList = ArenaVec<Syntax>;

// A run of consecutive sibling elements, such as the outer attributes that start a node's
// children. It refers to the elements, which must outlive it and stay where they are.
class SyntaxSlice {
 public:
  SyntaxSlice() = default;
  SyntaxSlice(const Syntax* begin, const Syntax* end) : begin_(begin), end_(end) {}
  SyntaxSlice(const SyntaxList& list) : begin_(list.data()), end_(list.data() + list.size()) {}

  const Syntax* begin() const { return begin_; }
  const Syntax* end() const { return end_; }
  std::size_t size() const { return static_cast<std::size_t>(end_ - begin_); }
  bool empty() const { return begin_ == end_; }
  const Syntax& operator[](std::size_t i) const { return begin_[i]; }

 private:
  const Syntax* begin_ = nullptr;
  const Syntax* end_ = nullptr;
};

// Prints the element back to token trees, appending to `out`. Like every walk over a tree
// here, printing uses an explicit stack, whatever the depth of the tree.
void print_to(const Syntax& element, TokenStream& out);
void print_to(const SyntaxList& elements, TokenStream& out);
TokenStream print(const Syntax& element);
TokenStream print(const SyntaxList& elements);

// An error covering the element: its first token's span to its last token's span, the
// call-site span when it has no tokens.
Error error_covering(const Syntax& element, std::string_view message);

// The tree's structure as text, for tests: `(Kind child child)`, tokens as their text,
// groups as their delimiters, e.g. `(BinaryExpr (PathExpr (Path (PathSegment a))) + …)`.
std::string_view debug_tree(const Syntax& element);

}  // namespace holdfast::syntax
