// Views of the pieces every grammar area meets: names, lifetimes, visibilities,
// attributes, paths and types.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>
#include <utility>

#include "syntax/ast/generated.hpp"
#include "syntax/ast/view.hpp"

namespace holdfast::syntax::ast {

// An identifier being declared.
class Name : public generated::Name {
 public:
  HF_AST_NODE_VIEW_ON(Name, Name, generated::Name)
};

class NameMut : public Name, MutView {
 public:
  HF_AST_MUT_VIEW(NameMut, Name)
  // Replaces the identifier; `ident` must be one.
  void set_ident(TokenTree ident) const;
};

// `'a`: an apostrophe joint with an identifier.
class Lifetime : public View {
 public:
  HF_AST_NODE_VIEW(Lifetime, Lifetime)
  // The identifier after the apostrophe.
  const TokenTree& ident() const;
  // `'a`, as Rust text.
  std::string_view text() const;
};

// `pub`, `pub(crate)`, `pub(in path)`, ..., or nothing; a `$v:vis` fragment is looked through.
class Visibility : public View {
 public:
  HF_AST_NODE_VIEW(Visibility, Visibility)
  // No `pub` at all.
  bool is_inherited() const;
  // The Visibility inside a `$v:vis` fragment, or none.
  Optional<Visibility> fragment() const;
  // The `pub` of a bare `pub`, looking through a fragment; none for `pub(...)` or nothing.
  const TokenTree* bare_pub() const;
};

class Path;

// Inside an attribute's brackets, or one item of a meta list such as `repr(C, packed(2))`:
// a path, then optionally a delimited group or `= value`.
class Meta : public generated::AttrMeta {
 public:
  HF_AST_NODE_VIEW_ON(Meta, AttrMeta, generated::AttrMeta)
  // A Meta is the innermost AttrMeta (see Attribute::meta), which always has a path.
  Path path() const;
  // The group of the list form `path(...)`, its tokens unparsed; none otherwise.
  const Syntax* args() const;
  // The expression after `=` of the name-value form; none otherwise.
  const Syntax* value() const;
  // The whole `= value` of the name-value form (its AttrValue), none otherwise: where an
  // error about the `=` goes.
  const Syntax* name_value() const;
  // The path is exactly the identifier `name` (no `::`, one segment, no arguments).
  bool is(std::string_view name) const;
  // One item of a meta list as parse_meta_list gives it: the AttrMeta, or the one inside
  // the none-delimited groups of `$m:meta` fragments around it.
  static Meta of_list_item(const Syntax& item);
};

// `#[...]` or `#![...]`.
class Attribute : public View {
 public:
  HF_AST_NODE_VIEW(Attribute, Attribute)
  bool is_inner() const;
  // The meta inside the brackets, looking through a `$m:meta` fragment.
  Meta meta() const;
  // What the brackets hold: the meta, or the `$m:meta` fragment around it.
  const Syntax& contents() const;
  Path path() const;
  bool is(std::string_view name) const;
};

// The attributes that start a node's children (or a body's inner attributes): a range of
// Attribute views that SliceExt (utils/attrs.hpp) takes as it is.
class AttrList : public Children<Attribute> {
 public:
  AttrList() = default;
  explicit AttrList(SyntaxSlice slice)
      : Children<Attribute>(slice.begin(), slice.end()), slice_(slice) {}
  operator SyntaxSlice() const { return slice_; }
  SyntaxSlice slice() const { return slice_; }
  // The attribute at `index`, as SliceExt::position_exact counts them.
  Attribute operator[](std::size_t index) const { return Attribute(slice_[index]); }
  // The attributes copied, e.g. to go on another node.
  SyntaxList copy() const { return SyntaxList(slice_.begin(), slice_.end()); }

 private:
  SyntaxSlice slice_;
};

// The run of Attribute children at the front of `list`.
AttrList leading_attrs(const SyntaxList& list);

class Type;

// One argument between the angle brackets: a Lifetime, a type, a ConstArg, an
// AssocEquality (`Item = T`) or an AssocConstraint (`Item: Bound`).
class GenericArg : public View {
 public:
  HF_AST_FAMILY_VIEW(GenericArg)
  Optional<Type> as_type() const;
  Optional<Lifetime> as_lifetime() const;
  // The type or ConstArg after the `=` of an AssocEquality, the Bounds of an
  // AssocConstraint; none for the other kinds.
  const Syntax* assoc_value() const;
};

// `<...>` or `::<...>` after a path segment.
class GenericArgs : public View {
 public:
  HF_AST_NODE_VIEW(GenericArgs, GenericArgs)
  Children<GenericArg> args() const { return children_as<GenericArg>(); }
  // Written `::<...>`, the expression form.
  bool has_colons() const;
  // Nothing between the angle brackets.
  bool is_empty() const;
};

class GenericArgsMut : public GenericArgs, MutView {
 public:
  HF_AST_MUT_VIEW(GenericArgsMut, GenericArgs)
  // Writes `::` (with `span`) before `<`; the arguments must not have it yet.
  void add_colons(Span span) const;
};

class PathSegment : public generated::PathSegment {
 public:
  HF_AST_NODE_VIEW_ON(PathSegment, PathSegment, generated::PathSegment)
  // `<...>` or `::<...>`, or none.
  const Syntax* generic_args() const;
  // The `(A, B) -> C` of the `Fn` sugar, or none.
  const Syntax* parenthesized_args() const;
  bool has_arguments() const;
};

class PathSegmentMut : public PathSegment, MutView {
 public:
  HF_AST_MUT_VIEW(PathSegmentMut, PathSegment)
  void set_ident(TokenTree ident) const;
  Optional<GenericArgsMut> generic_args_mut() const {
    const Syntax* args = generic_args();
    if (!args) return std::nullopt;
    return GenericArgsMut(mut(*args));
  }
  // Takes the GenericArgs off the segment, which must have them.
  Syntax take_generic_args() const;
  // Gives arguments (a GenericArgs node) to a segment that has none.
  void set_generic_args(Syntax args) const;
};

// The segments of a path in order, those of a `$p:path` fragment at its front first.
// Without a fragment (nearly always) it is a range over the path's children, without
// allocating.
class PathSegments {
 public:
  class iterator {
   public:
    using value_type = PathSegment;
    using difference_type = std::ptrdiff_t;
    using pointer = void;
    using reference = PathSegment;

    PathSegment operator*() const { return flat_ ? *flat_ : *own_; }
    iterator& operator++() {
      if (flat_) {
        ++flat_;
      } else {
        ++own_;
      }
      return *this;
    }
    bool operator==(const iterator& other) const {
      return flat_ == other.flat_ && own_ == other.own_;
    }
    bool operator!=(const iterator& other) const { return !(*this == other); }

   private:
    friend class PathSegments;
    iterator(const PathSegment* flat, Children<PathSegment>::iterator own)
        : flat_(flat), own_(own) {}
    const PathSegment* flat_;
    Children<PathSegment>::iterator own_;
  };

  explicit PathSegments(Children<PathSegment> own) : own_(own) {}
  explicit PathSegments(ArenaVec<PathSegment> flattened)
      : flattened_(std::move(flattened)), flat_(true) {}

  iterator begin() const;
  iterator end() const;
  bool empty() const { return begin() == end(); }
  std::size_t size() const;
  // The first and the last segment; an internal error for a path without segments.
  PathSegment front() const;
  PathSegment back() const;

 private:
  ArenaVec<PathSegment> flattened_;
  Children<PathSegment> own_;
  bool flat_ = false;
};

class Path : public View {
 public:
  HF_AST_NODE_VIEW(Path, Path)
  PathSegments segments() const;
  bool has_leading_colon() const;
  // The QSelf of `<T as Trait>::X`, or none; looks through a `$p:path` fragment.
  const Syntax* qself() const;
  // Exactly the identifier `name`: no leading `::`, no QSelf, one segment, no arguments.
  bool is_ident(std::string_view name) const;
  // A `$p:path` fragment begins the path (`$p` or `$p::x`).
  bool starts_with_fragment() const;
  // The Path of a `$p:path` fragment that is the whole of this path; none without a
  // fragment or when segments follow it.
  Optional<Path> whole_fragment() const;
};

class PathMut : public Path, MutView {
 public:
  HF_AST_MUT_VIEW(PathMut, Path)
  // Replaces the whole path by `path`, a Path node.
  void replace(Syntax path) const;
  Optional<PathMut> whole_fragment_mut() const {
    auto inner = whole_fragment();
    if (!inner) return std::nullopt;
    return PathMut(mut(inner->syntax()));
  }
  // The path's own segments, not those inside a fragment at its front.
  Children<PathSegmentMut, Syntax> own_segments_mut() const {
    SyntaxList& c = syntax_mut().children_mut();
    return Children<PathSegmentMut, Syntax>(c.data(), c.data() + c.size());
  }
  Optional<PathSegmentMut> last_own_segment_mut() const;
  // Replaces the first own segment by `node` (a QSelf, say); what follows it stays.
  void replace_first_segment(Syntax node) const;
  // Takes off what follows the first own segment: the segments after it, each with the
  // `::` before it, except the `::` right after the first.
  SyntaxList take_after_first_segment() const;
  // Appends `::` (with `span`) and `segments`, as take_after_first_segment gives them;
  // nothing when there are none.
  void append_segments(SyntaxList segments, Span span) const;
};

// `path ! group`, the group's tokens unparsed.
class MacroCall : public generated::MacroCall {
 public:
  HF_AST_NODE_VIEW_ON(MacroCall, MacroCall, generated::MacroCall)
};

class MacroCallMut : public MacroCall, MutView {
 public:
  HF_AST_MUT_VIEW(MacroCallMut, MacroCall)
  Syntax& group_mut() const { return mut(group()); }
};

// A node that is a path with a role: a type (TypePath), a value (PathExpr, PathPat) or the
// path in front of fields (StructExpr, StructPat, TupleStructPat).
class PathOwner : public View {
 public:
  HF_AST_FAMILY_VIEW(PathOwner)
  Path path() const { return required_view<Path>("PathOwner", "a Path"); }
};

class PathOwnerMut : public PathOwner, MutView {
 public:
  HF_AST_MUT_VIEW(PathOwnerMut, PathOwner)
  PathMut path_mut() const { return PathMut(mut(path().syntax())); }
};

// Any type: TypePath, TypeReference, TypeTuple, ...
class Type : public View {
 public:
  HF_AST_FAMILY_VIEW(Type)
  // The Path of a TypePath, or none.
  Optional<Path> path() const;
  // The element of `&T`, `*const T`, `[T]`, `[T; N]`, `(T)` and a `$t:ty` fragment, or none.
  Optional<Type> element() const;
  // `&mut T`, `*mut T`.
  bool is_mut() const;
  // The Lifetime of a reference, or none.
  Optional<Lifetime> lifetime() const;
  // The element types of a TypeTuple, in order; empty for other kinds.
  Children<Type> tuple_elements() const;
  // The Bounds of `impl A + B` and `dyn A + B`, none for other kinds.
  const Syntax* bounds() const;
};

// One bound of a Bounds: a TraitBound, a Lifetime or a UseBound.
class Bound : public View {
 public:
  HF_AST_FAMILY_VIEW(Bound)
  // The trait's Path of a TraitBound, looking through the parentheses of `(?Sized)`; none
  // for a lifetime or `use<..>`.
  Optional<Path> trait_path() const;
};

// Bounds separated by `+`, possibly none.
class Bounds : public View {
 public:
  HF_AST_NODE_VIEW(Bounds, Bounds)
  Children<Bound> bounds() const { return children_as<Bound>(); }
};

class TypeMut : public Type, MutView {
 public:
  HF_AST_MUT_VIEW(TypeMut, Type)
  // Replaces the whole type by `type`, which must be a type node.
  void replace(Syntax type) const;
};

}  // namespace holdfast::syntax::ast
