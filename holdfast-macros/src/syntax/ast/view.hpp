// Typed views over the syntax tree: the common machinery.
//
// A view is a node of one kind (or of one family of kinds, such as every type) seen through
// a small class whose accessors find children by their kind, never by their position:
//
//   ast::Struct s(item);                       // checked: an internal error unless a Struct
//   const TokenTree& name = s.ident();         // the identifier of its Name
//   for (ast::Field f : s.fields()->fields())  // a lazy range, no allocation
//   ast::StructMut(copy).rename(new_name);     // edits go through the `...Mut` views
//
// Conventions, the same for every view:
// - a child the kind always has is returned as a view; when the tree does not have it
//   (an edited or hand-built tree), that is an internal error, never undefined behaviour;
// - a child the kind may lack is an `ast::Optional` view (syntax/ast/optional.hpp);
// - a child without a view of its own (an argument group, a `,` or `:` token) is a
//   `const Syntax&` when the kind always has it, a `const Syntax*` (null: absent) when not;
// - repeated children are a `Children<V>` range of views, in order;
// - identifiers are `const TokenTree&` and take one call (`ident()`);
// - questions about keywords are `bool` (`is_unsafe()`, `is_mut()`).
//
// The accessors of the children a kind's shape names (`label:Child` in
// syntax/kinds/*.def) are generated (syntax/ast/generated.*, by tools/gen_syntax.py) into
// a base class per kind, `generated::Struct` and so on; the views in this folder derive
// from it and add what a shape cannot say: conveniences (`ident()`), reads that look
// through macro fragments, family views and the `...Mut` edits.
//
// Views are as cheap as a pointer and refer to the tree, which must outlive them; like a
// pointer into a vector, a view or range is invalidated by an edit that inserts or removes
// children of its node's parent (editing a field in place while walking the fields is
// fine; inserting statements while walking them is not). A `...Mut` view is made from a
// mutable element only; it edits that element and hands out mutable views of its
// descendants only. Only these views and syntax/tree.* know how
// children are stored.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <optional>
#include <string_view>

#include "syntax/ast/optional.hpp"
#include "syntax/tree.hpp"

namespace holdfast::syntax::ast {

// A view used on a tree that does not have the shape of its kind: an internal error
// naming the view and what it looked for.
[[noreturn]] void misuse(std::string_view view, std::string_view what);
// A view made from an element of another kind.
[[noreturn]] void wrong_kind(std::string_view view, SyntaxKind actual);

// Whether one of the node's children is the identifier `keyword`.
bool has_keyword(const Syntax& node, std::string_view keyword);

// The children of `node` that `V` accepts, as views, in order. `V` needs
// `static bool can_cast(const Syntax&)` and a constructor from the element.
template <class V, class Element = const Syntax>
class Children {
 public:
  class iterator {
   public:
    using value_type = V;
    using difference_type = std::ptrdiff_t;
    using pointer = void;
    using reference = V;

    iterator(Element* at, Element* end) : at_(at), end_(end) { settle(); }
    V operator*() const { return V(*at_); }
    iterator& operator++() {
      ++at_;
      settle();
      return *this;
    }
    bool operator==(const iterator& other) const { return at_ == other.at_; }
    bool operator!=(const iterator& other) const { return at_ != other.at_; }

   private:
    void settle() {
      while (at_ != end_ && !V::can_cast(*at_)) ++at_;
    }
    Element* at_;
    Element* end_;
  };

  Children() = default;
  Children(Element* begin, Element* end) : begin_(begin), end_(end) {}

  iterator begin() const { return iterator(begin_, end_); }
  iterator end() const { return iterator(end_, end_); }
  bool empty() const { return begin() == end(); }
  // Counts the views: a walk over the children.
  std::size_t size() const {
    std::size_t n = 0;
    for (auto it = begin(); it != end(); ++it) ++n;
    return n;
  }
  // The first view, or none.
  Optional<V> first() const {
    if (empty()) return std::nullopt;
    return *begin();
  }

 private:
  Element* begin_ = nullptr;
  Element* end_ = nullptr;
};

// The base of every read-only view.
class View {
 public:
  const Syntax& syntax() const { return *node_; }
  SyntaxKind kind() const { return node_->kind(); }

 protected:
  explicit View(const Syntax& node) : node_(&node) {}

  // The first child of this kind; an internal error naming `what` when there is none.
  const Syntax& required(SyntaxKind kind, std::string_view view, std::string_view what) const;
  // The first child that `V` accepts, as a view; an internal error when there is none.
  template <class V>
  V required_view(std::string_view view, std::string_view what) const {
    for (const Syntax& c : node_->children()) {
      if (V::can_cast(c)) return V(c);
    }
    misuse(view, what);
  }
  template <class V>
  Optional<V> optional_view() const {
    for (const Syntax& c : node_->children()) {
      if (V::can_cast(c)) return V(c);
    }
    return std::nullopt;
  }
  template <class V>
  Children<V> children_as() const {
    const SyntaxList& c = node_->children();
    return Children<V>(c.data(), c.data() + c.size());
  }
  // The only group child with this delimiter; an internal error when there is none.
  const Syntax& group_child(Delimiter delimiter, std::string_view view,
                            std::string_view what) const;
  bool has_keyword(std::string_view keyword) const;

  // For the generated accessors (syntax/ast/generated.*).
  // The contents of the group reached by taking, at each level, the first group child with
  // the next delimiter; an internal error naming `view` and `what` when there is none.
  const SyntaxList& nested(std::string_view view, std::string_view what,
                           std::initializer_list<Delimiter> path) const;
  // The child after the first `n` children that `test` accepts, or null.
  static const Syntax* nth_child(const SyntaxList& list, std::size_t n,
                                 bool (*test)(const Syntax&));

  const Syntax* node_;
};

// The base of every mutable view: the element it was made from is mutable, so handing out
// its descendants mutably is sound.
class MutView {
 protected:
  static Syntax& mut(const Syntax& inside) { return const_cast<Syntax&>(inside); }
};

// `cast` and the checked constructor of a view, from its `can_cast`.
#define HF_AST_VIEW_CASTS(Self, Base)                                       \
  static Optional<Self> cast(const Syntax& s) {                             \
    if (!can_cast(s)) return std::nullopt;                                  \
    return Self(s);                                                         \
  }                                                                         \
  explicit Self(const Syntax& s) : Base(s) {                                \
    if (!can_cast(s)) ::holdfast::syntax::ast::wrong_kind(#Self, s.kind()); \
  }

// For views of one node kind.
#define HF_AST_NODE_VIEW(Self, Kind) HF_AST_NODE_VIEW_ON(Self, Kind, ::holdfast::syntax::ast::View)
// The same for a view that derives from another base than View.
#define HF_AST_NODE_VIEW_ON(Self, Kind, Base)                              \
  static bool can_cast(const Syntax& s) { return s.is(SyntaxKind::Kind); } \
  HF_AST_VIEW_CASTS(Self, Base)

// For the generated base of the views of one node kind (syntax/ast/generated.hpp): checked
// like the others, without `cast`, which only the views built on it need.
#define HF_AST_GENERATED_VIEW(Self, Kind)                                   \
  static bool can_cast(const Syntax& s) { return s.is(SyntaxKind::Kind); }  \
  explicit Self(const Syntax& s) : ::holdfast::syntax::ast::View(s) {       \
    if (!can_cast(s)) ::holdfast::syntax::ast::wrong_kind(#Self, s.kind()); \
  }

// For views of a family of kinds, with `can_cast` written by the view.
#define HF_AST_FAMILY_VIEW(Self)         \
  static bool can_cast(const Syntax& s); \
  HF_AST_VIEW_CASTS(Self, ::holdfast::syntax::ast::View)

// A mutable view `SelfMut` over the same kinds as its read view `Read`.
#define HF_AST_MUT_VIEW(SelfMut, Read)           \
  explicit SelfMut(Syntax& s) : Read(s) {}       \
  static Optional<SelfMut> cast(Syntax& s) {     \
    if (!Read::can_cast(s)) return std::nullopt; \
    return SelfMut(s);                           \
  }                                              \
  Syntax& syntax_mut() const { return mut(syntax()); }

}  // namespace holdfast::syntax::ast
