/*
 * Implements typed views over syntax nodes: a view holds no data of its own beyond the node, and
 * each accessor searches that node's children again. An absent optional part comes back as null or
 * an empty optional, while a missing part that the grammar demands ends in `misuse`. Macro
 * fragments appear as none-delimited groups, and the accessors for lifetimes, visibilities,
 * attributes and paths step through them, mostly by recursion. The `Mut` views check the kind of a
 * new node or token where the position demands one, then change the tree in place.
 */
#include "syntax/ast/common.hpp"

#include <utility>

#include "syntax/internal_error.hpp"
#include "syntax/kind_families.hpp"
#include "syntax/text.hpp"

namespace holdfast::syntax::ast {

// Must not return: callers that yield references end with this call and have no value to give
// back.
void misuse(std::string_view view, std::string_view what) {
  internal_error(cat({"syntax tree: ", view, " without ", what}));
}

void wrong_kind(std::string_view view, SyntaxKind actual) {
  internal_error(cat({"syntax tree: a ", kind_name(actual), " node used as ", view}));
}

const Syntax& View::required(SyntaxKind kind, std::string_view view, std::string_view what) const {
  if (const Syntax* c = node_->child(kind)) return *c;
  misuse(view, what);
}

namespace {

// The first group child of `node` with this delimiter; an internal error naming `view` and
// `what` when there is none.
const Syntax& first_group(const Syntax& node, Delimiter delimiter, std::string_view view,
                          std::string_view what) {
  for (const Syntax& c : node.children()) {
    if (c.is_group(delimiter)) return c;
  }
  misuse(view, what);
}

}  // namespace

const Syntax& View::group_child(Delimiter delimiter, std::string_view view,
                                std::string_view what) const {
  return first_group(*node_, delimiter, view, what);
}

// A closed list: a node kind left out here cannot be viewed as a `PathOwner`, even if it holds a
// path.
bool PathOwner::can_cast(const Syntax& s) {
  switch (s.kind()) {
    case SyntaxKind::TypePath:
    case SyntaxKind::PathExpr:
    case SyntaxKind::PathPat:
    case SyntaxKind::StructExpr:
    case SyntaxKind::StructPat:
    case SyntaxKind::TupleStructPat: return true;
    default: return false;
  }
}

const SyntaxList& View::nested(std::string_view view, std::string_view what,
                               std::initializer_list<Delimiter> path) const {
  // Goes down one group per delimiter, taking the first match on each level. With Bracket then
  // Parenthesis, it returns what is in the first parentheses inside the first brackets; with no
  // delimiters, the node's own children.
  const Syntax* at = node_;
  for (Delimiter d : path) at = &first_group(*at, d, view, what);
  return at->children();
}

const Syntax* View::nth_child(const SyntaxList& list, std::size_t n, bool (*test)(const Syntax&)) {
  // `n` counts down only on children that pass `test`. If a and b pass in the list a, comma, b,
  // then n = 1 drops to 0 at a and b is returned.
  for (const Syntax& c : list) {
    if (!test(c)) continue;
    if (n == 0) return &c;
    --n;
  }
  return nullptr;
}

bool has_keyword(const Syntax& node, std::string_view keyword) {
  // Looks at direct children only, so a keyword deeper inside a nested group or node does not
  // count.
  for (const Syntax& c : node.children()) {
    if (c.is_ident(keyword)) return true;
  }
  return false;
}

// The `ast::` is needed: without it the name would resolve to this member, not the free function.
bool View::has_keyword(std::string_view keyword) const { return ast::has_keyword(*node_, keyword); }

namespace {

// The first identifier token among the children, or an internal error.
const TokenTree& first_ident(const Syntax& node, std::string_view view) {
  // Keywords are identifier tokens too, so one standing before the name would be returned in its
  // place.
  for (const Syntax& c : node.children()) {
    if (c.is_token() && c.token().is_ident()) return c.token();
  }
  misuse(view, "an identifier");
}

Syntax& first_ident_mut(Syntax& node, std::string_view view) {
  for (Syntax& c : node.children_mut()) {
    if (c.is_token() && c.token().is_ident()) return c;
  }
  misuse(view, "an identifier");
}

void set_ident_token(Syntax& node, TokenTree ident, std::string_view view) {
  // Checked before the node is touched, so a token of another kind never gets into the tree.
  if (!ident.is_ident())
    internal_error(
        cat({"syntax tree: ", view, " renamed to `", ident.to_string(), "`, not an identifier"}));
  first_ident_mut(node, view).set_token(std::move(ident));
}

// The first child that is a none-delimited group, or null.
const Syntax* fragment_group(const Syntax& node) {
  for (const Syntax& c : node.children()) {
    if (c.is_group(Delimiter::None)) return &c;
  }
  return nullptr;
}

}  // namespace

void NameMut::set_ident(TokenTree ident) const {
  set_ident_token(syntax_mut(), std::move(ident), "Name");
}

const TokenTree& Lifetime::ident() const {
  // A `$lt:lifetime` fragment: the group holds the Lifetime that names it.
  if (const Syntax* group = fragment_group(syntax())) {
    const Syntax* inner = group->child(SyntaxKind::Lifetime);
    if (!inner) misuse("Lifetime fragment", "a Lifetime");
    // Each call removes one group, so a fragment passed on through several macros is still
    // followed to its identifier.
    return Lifetime(*inner).ident();
  }
  return first_ident(syntax(), "Lifetime");
}

// The identifier token carries no apostrophe, so it is put in front here: the identifier `a` gives
// `'a`.
std::string_view Lifetime::text() const { return cat({"'", ident().text()}); }

// Unwraps one level only; `bare_pub` and `is_inherited` reach the innermost visibility by calling
// themselves on the result.
Optional<Visibility> Visibility::fragment() const {
  const Syntax* group = fragment_group(syntax());
  if (!group) return std::nullopt;
  const Syntax* inner = group->child(SyntaxKind::Visibility);
  if (!inner) misuse("Visibility fragment", "a Visibility");
  return Visibility(*inner);
}

const TokenTree* Visibility::bare_pub() const {
  if (auto inner = fragment()) return inner->bare_pub();
  const SyntaxList& c = syntax().children();
  // The size test is what excludes restricted forms: in `pub(crate)` the keyword is followed by
  // more, so the result is null.
  if (c.size() != 1 || !c[0].is_ident("pub")) return nullptr;
  return &c[0].token();
}

bool Visibility::is_inherited() const {
  if (auto inner = fragment()) return inner->is_inherited();
  return !has_keyword("pub");
}

// Null means the attribute has no delimited arguments at all; empty ones, as in `name()`, still
// give their group.
const Syntax* Meta::args() const {
  const Syntax* args = syntax().child(SyntaxKind::AttrArgs);
  if (!args) return nullptr;
  for (const Syntax& c : args->children()) {
    if (c.is_group()) return &c;
  }
  misuse("AttrArgs", "a group");
}

const Syntax* Meta::value() const {
  const Syntax* value = syntax().child(SyntaxKind::AttrValue);
  if (!value) return nullptr;
  // Takes the first node and passes over tokens such as the `=`. `name_value` returns the
  // enclosing AttrValue instead, with those tokens still in it.
  for (const Syntax& c : value->children()) {
    if (c.is_node()) return &c;
  }
  misuse("AttrValue", "an expression");
}

const Syntax* Meta::name_value() const { return syntax().child(SyntaxKind::AttrValue); }

Path Meta::path() const {
  if (auto path = generated::AttrMeta::path()) return *path;
  misuse("Meta", "a path (a fragment's AttrMeta is not a Meta)");
}

// Matches a single plain segment only: for the name `a`, neither `a::b` nor `::a` is a match.
bool Meta::is(std::string_view name) const { return path().is_ident(name); }

namespace {

// The AttrMeta with the path, inside the `$m:meta` fragments around it: a fragment's AttrMeta
// holds a none-delimited group, which holds the next AttrMeta.
const Syntax& innermost_meta(const Syntax& meta, std::string_view view) {
  const Syntax* at = &meta;
  if (!at->is(SyntaxKind::AttrMeta)) misuse(view, "an AttrMeta");
  // Loops until an AttrMeta holds no fragment group, so the result is the one with the path as its
  // direct child, which `Meta::path` relies on.
  while (const Syntax* group = fragment_group(*at)) {
    at = group->child(SyntaxKind::AttrMeta);
    if (!at) misuse(view, "an AttrMeta inside its fragment group");
  }
  return *at;
}

}  // namespace

Meta Meta::of_list_item(const Syntax& item) { return Meta(innermost_meta(item, "meta list item")); }

bool Attribute::is_inner() const {
  // The `!` of `#![...]` stands outside the brackets; one inside them is not a direct child and is
  // not seen.
  for (const Syntax& c : syntax().children()) {
    if (c.is_punct('!')) return true;
  }
  return false;
}

Meta Attribute::meta() const { return Meta(innermost_meta(contents(), "Attribute")); }

// Returns the outermost AttrMeta with any fragment groups still around its content, while `meta`
// goes on to the innermost one.
const Syntax& Attribute::contents() const {
  const Syntax* meta =
      group_child(Delimiter::Bracket, "Attribute", "brackets").child(SyntaxKind::AttrMeta);
  if (!meta) misuse("Attribute", "a meta");
  return *meta;
}

Path Attribute::path() const { return meta().path(); }

bool Attribute::is(std::string_view name) const { return meta().is(name); }

AttrList leading_attrs(const SyntaxList& list) {
  // The result is a range of pointers into `list`, not a copy, so it must not be used once the
  // list has been changed. An attribute after the first other child is not included.
  const Syntax* begin = list.data();
  const Syntax* end = begin;
  while (end != begin + list.size() && end->is(SyntaxKind::Attribute)) ++end;
  return AttrList(SyntaxSlice(begin, end));
}

const Syntax* PathSegment::generic_args() const { return syntax().child(SyntaxKind::GenericArgs); }

const Syntax* PathSegment::parenthesized_args() const {
  return syntax().child(SyntaxKind::ParenthesizedArgs);
}

bool PathSegment::has_arguments() const {
  for (const Syntax& c : syntax().children()) {
    if (c.is(SyntaxKind::GenericArgs) || c.is(SyntaxKind::ParenthesizedArgs)) return true;
  }
  return false;
}

void PathSegmentMut::set_ident(TokenTree ident) const {
  set_ident_token(syntax_mut(), std::move(ident), "PathSegment");
}

Syntax PathSegmentMut::take_generic_args() const {
  SyntaxList& c = syntax_mut().children_mut();
  for (auto it = c.begin(); it != c.end(); ++it) {
    if (!it->is(SyntaxKind::GenericArgs)) continue;
    // Moved out before the erase, which shifts later children into this slot; the iterator is not
    // used afterwards.
    Syntax args = std::move(*it);
    c.erase(it);
    return args;
  }
  misuse("PathSegment", "generic arguments");
}

void PathSegmentMut::set_generic_args(Syntax args) const {
  if (!args.is(SyntaxKind::GenericArgs)) wrong_kind("the arguments of a PathSegment", args.kind());
  // Arguments in parentheses count as well, so a segment never ends up with both forms.
  if (has_arguments()) misuse("PathSegment", "no arguments yet");
  syntax_mut().children_mut().push_back(std::move(args));
}

bool GenericArg::can_cast(const Syntax& s) {
  return is_type(s) || s.is(SyntaxKind::Lifetime) || s.is(SyntaxKind::ConstArg) ||
         s.is(SyntaxKind::AssocEquality) || s.is(SyntaxKind::AssocConstraint);
}

Optional<Type> GenericArg::as_type() const { return Type::cast(syntax()); }

Optional<Lifetime> GenericArg::as_lifetime() const { return Lifetime::cast(syntax()); }

const Syntax* GenericArg::assoc_value() const {
  if (syntax().is(SyntaxKind::AssocConstraint)) {
    return &required(SyntaxKind::Bounds, "AssocConstraint", "Bounds");
  }
  if (!syntax().is(SyntaxKind::AssocEquality)) return nullptr;
  const SyntaxList& c = syntax().children();
  // For the children `Item`, `=`, `T` the match is at i = 1 and `T` is returned. Writing the bound
  // as `i + 1` keeps `c[i + 1]` in range and avoids unsigned wraparound on an empty list.
  for (std::size_t i = 0; i + 1 < c.size(); ++i) {
    if (c[i].is_punct('=')) return &c[i + 1];
  }
  misuse("AssocEquality", "a value after `=`");
}

bool GenericArgs::has_colons() const {
  const SyntaxList& c = syntax().children();
  return !c.empty() && c.front().is_punct(':');
}

bool GenericArgs::is_empty() const {
  // `<` and `>`, and the two `:` of the expression form.
  return syntax().children().size() <= (has_colons() ? 4u : 2u);
}

void GenericArgsMut::add_colons(Span span) const {
  if (has_colons()) misuse("GenericArgs", "no `::` yet");
  SyntaxList& c = syntax_mut().children_mut();
  // Inserted back to front: the second colon goes in first, then the Joint one before it, so that
  // the pair reads as `::`.
  c.insert(c.begin(), Syntax::punct(':', Spacing::Alone, span));
  c.insert(c.begin(), Syntax::punct(':', Spacing::Joint, span));
}

namespace {

// The Path of a `$p:path` fragment at the front of `path`, or null. Only the first child
// can be a fragment: the fragment starts the path, and segments can follow it.
const Syntax* grouped_path(const Syntax& path) {
  const SyntaxList& c = path.children();
  if (c.empty() || !c.front().is_group(Delimiter::None)) return nullptr;
  if (const Syntax* inner = c.front().child(SyntaxKind::Path)) return inner;
  misuse("Path", "a path inside its fragment group");
}

}  // namespace

PathSegments::iterator PathSegments::begin() const {
  // An iterator carries a position for each form of storage. The one not in use has the same value
  // in `begin` and `end`, so only the other decides when a loop stops.
  if (flat_) return iterator(flattened_.data(), own_.end());
  return iterator(nullptr, own_.begin());
}

PathSegments::iterator PathSegments::end() const {
  if (flat_) return iterator(flattened_.data() + flattened_.size(), own_.end());
  return iterator(nullptr, own_.end());
}

std::size_t PathSegments::size() const { return flat_ ? flattened_.size() : own_.size(); }

PathSegment PathSegments::front() const {
  if (empty()) misuse("Path", "a segment");
  return *begin();
}

PathSegment PathSegments::back() const {
  if (empty()) misuse("Path", "a segment");
  PathSegment last = *begin();
  // Walks forward through all segments, which works the same for both forms of storage.
  for (PathSegment s : *this) last = s;
  return last;
}

PathSegments Path::segments() const {
  const Syntax* inner = grouped_path(syntax());
  if (!inner) return PathSegments(children_as<PathSegment>());
  // For `$p::c` with `$p` standing for `a::b`, the recursion adds a and b, then the path's own
  // children add c. Without a fragment the segments are read in place and no list is built.
  ArenaVec<PathSegment> out;
  for (PathSegment s : Path(*inner).segments()) out.push_back(s);
  for (PathSegment s : children_as<PathSegment>()) out.push_back(s);
  return PathSegments(std::move(out));
}

bool Path::has_leading_colon() const {
  // The colon of a fragment path is inside the group, so the outer node's first child would not
  // show it.
  if (const Syntax* inner = grouped_path(syntax())) return Path(*inner).has_leading_colon();
  const SyntaxList& c = syntax().children();
  return !c.empty() && c.front().is_punct(':');
}

bool Path::is_ident(std::string_view name) const {
  if (has_leading_colon() || qself()) return false;
  PathSegments segments = this->segments();
  auto it = segments.begin();
  if (it == segments.end()) return false;
  // Read before the iterator moves on: the next line advances it to find out whether a second
  // segment follows.
  PathSegment only = *it;
  if (++it != segments.end() || only.has_arguments()) return false;
  return only.ident().text() == name;
}

bool Path::starts_with_fragment() const { return grouped_path(syntax()) != nullptr; }

Optional<Path> Path::whole_fragment() const {
  const Syntax* inner = grouped_path(syntax());
  // `$p` alone has one child and qualifies; `$p::b` has more, so unwrapping it would lose the rest
  // of the path.
  if (!inner || syntax().children().size() != 1) return std::nullopt;
  return Path(*inner);
}

Optional<PathSegmentMut> PathMut::last_own_segment_mut() const {
  SyntaxList& c = syntax_mut().children_mut();
  // Searches the direct children from the back. Segments inside a leading fragment are not
  // considered, so a path that is only a fragment gives an empty result.
  for (auto it = c.rbegin(); it != c.rend(); ++it) {
    if (it->is(SyntaxKind::PathSegment)) return PathSegmentMut(*it);
  }
  return std::nullopt;
}

namespace {

std::size_t first_segment_index(const SyntaxList& c) {
  for (std::size_t i = 0; i < c.size(); ++i) {
    if (c[i].is(SyntaxKind::PathSegment)) return i;
  }
  misuse("Path", "a segment");
}

}  // namespace

void PathMut::replace_first_segment(Syntax node) const {
  SyntaxList& c = syntax_mut().children_mut();
  // The index skips whatever precedes the first segment, such as a leading `::`, which therefore
  // stays in place.
  c[first_segment_index(c)] = std::move(node);
}

SyntaxList PathMut::take_after_first_segment() const {
  SyntaxList& c = syntax_mut().children_mut();
  // For `a::b::c` the children are a, two colons, b, two colons, c. Here `after` is 1 and `i`
  // stops at 3, so b, its colons and c are returned and the path keeps only a.
  const std::size_t after = first_segment_index(c) + 1;
  std::size_t i = after;
  while (i < c.size() && c[i].is_token()) ++i;  // the `::` after the first
  SyntaxList rest;
  for (std::size_t k = i; k < c.size(); ++k) rest.push_back(std::move(c[k]));
  c.erase(c.begin() + static_cast<std::ptrdiff_t>(after), c.end());
  return rest;
}

void PathMut::append_segments(SyntaxList segments, Span span) const {
  // Returning early keeps a path from ending in a bare `::`. The list must bring the separators
  // between its own segments, as the result of `take_after_first_segment` does.
  if (segments.empty()) return;
  SyntaxList& c = syntax_mut().children_mut();
  c.push_back(Syntax::punct(':', Spacing::Joint, span));
  c.push_back(Syntax::punct(':', Spacing::Alone, span));
  c.splice(c.end(), std::move(segments));
}

void PathMut::replace(Syntax path) const {
  if (!path.is(SyntaxKind::Path)) wrong_kind("the replacement of a Path", path.kind());
  // Overwrites the whole node, so references to the old path's children must not be used
  // afterwards.
  syntax_mut() = std::move(path);
}

bool Type::can_cast(const Syntax& s) { return is_type(s); }

Optional<Path> Type::path() const {
  if (!syntax().is(SyntaxKind::TypePath)) return std::nullopt;
  return Path(required(SyntaxKind::Path, "TypePath", "a Path"));
}

Optional<Type> Type::element() const {
  switch (kind()) {
    case SyntaxKind::TypeReference:
    case SyntaxKind::TypePtr: return required_view<Type>("a reference or pointer type", "a type");
    case SyntaxKind::TypeSlice:
    case SyntaxKind::TypeArray:
    case SyntaxKind::TypeParen:
    case SyntaxKind::TypeGroup: {
      // The element sits inside the type's group.
      for (const Syntax& c : syntax().children()) {
        if (!c.is_group()) continue;
        // The first type inside a group wins: for `[T; N]` that is `T`, which stands before the
        // length.
        for (const Syntax& inner : c.children()) {
          if (Type::can_cast(inner)) return Type(inner);
        }
      }
      misuse(kind_name(kind()), "an element type");
    }
    default: return std::nullopt;
  }
}

bool Type::is_mut() const {
  if (!syntax().is(SyntaxKind::TypeReference) && !syntax().is(SyntaxKind::TypePtr)) return false;
  // Only the outer type's own keyword counts: `&[&mut T]` is not mutable, since that `mut` belongs
  // to the element.
  return has_keyword("mut");
}

Optional<Lifetime> Type::lifetime() const {
  if (!syntax().is(SyntaxKind::TypeReference)) return std::nullopt;
  return optional_view<Lifetime>();
}

Children<Type> Type::tuple_elements() const {
  if (!syntax().is(SyntaxKind::TypeTuple)) return {};
  const SyntaxList& c = group_child(Delimiter::Parenthesis, "TypeTuple", "parentheses").children();
  // The range spans everything in the parentheses, commas included, and the typed view picks out
  // the types. `()` gives an empty range.
  return Children<Type>(c.data(), c.data() + c.size());
}

const Syntax* Type::bounds() const {
  if (!syntax().is(SyntaxKind::TypeImplTrait) && !syntax().is(SyntaxKind::TypeTraitObject)) {
    return nullptr;
  }
  // Once the kind is known to carry bounds, their absence is an internal error, not a null result.
  return &required(SyntaxKind::Bounds, kind_name(kind()), "Bounds");
}

bool Bound::can_cast(const Syntax& s) {
  return s.is(SyntaxKind::TraitBound) || s.is(SyntaxKind::Lifetime) || s.is(SyntaxKind::UseBound);
}

Optional<Path> Bound::trait_path() const {
  if (!syntax().is(SyntaxKind::TraitBound)) return std::nullopt;
  // Only the path is returned, so `?Sized` and `Sized` give the same answer; a caller that cares
  // about the `?` must look at the node itself.
  if (const Syntax* path = syntax().child(SyntaxKind::Path)) return Path(*path);
  // `(?Sized)`: the parentheses hold the bound.
  const Syntax& parens = group_child(Delimiter::Parenthesis, "TraitBound", "a path");
  const Syntax* inner = parens.child(SyntaxKind::TraitBound);
  if (!inner) misuse("TraitBound", "a bound inside its parentheses");
  return Bound(*inner).trait_path();
}

void TypeMut::replace(Syntax type) const {
  // Checked first, so a node that is not a type cannot take the place of one.
  if (!Type::can_cast(type)) wrong_kind("the replacement of a type", type.kind());
  syntax_mut() = std::move(type);
}

const Syntax* Path::qself() const {
  // A qualifier such as `<T as Trait>` written inside a `$p:path` fragment belongs to the inner
  // path, so the search moves there. `is_ident` depends on this to reject qualified paths.
  if (const Syntax* inner = grouped_path(syntax())) return Path(*inner).qself();
  return syntax().child(SyntaxKind::QSelf);
}

}  // namespace holdfast::syntax::ast
