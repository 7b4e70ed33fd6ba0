// Checked reads of a node's children for the free accessors of the parse headers.
//
// Callers use those accessors on trees they edited or built, not only on what the parser
// returned: a node without the child its kind has is then an internal error, reported as
// the typed views report it (ast::misuse), never a read past the children.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "syntax/ast/view.hpp"
#include "syntax/tree.hpp"

namespace holdfast::syntax::checked {

[[noreturn]] inline void missing(const Syntax& node, std::string_view what) {
  ast::misuse(kind_name(node.kind()), what);
}

inline const Syntax& first_child(const Syntax& node, std::string_view what) {
  if (node.children().empty()) missing(node, what);
  return node.children().front();
}

inline const Syntax& last_child(const Syntax& node, std::string_view what) {
  if (node.children().empty()) missing(node, what);
  return node.children().back();
}

// The first child of this kind.
inline const Syntax& child(const Syntax& node, SyntaxKind kind) {
  if (const Syntax* c = node.child(kind)) return *c;
  missing(node, kind_name(kind));
}

// The only content of a group, or a group's first content.
inline const Syntax& group_content(const Syntax& group, std::string_view what) {
  return first_child(group, what);
}

// The child after the first punctuation `punct`, or null when there is no such punct; an
// internal error when the punct ends the children.
inline const Syntax* after_punct(const Syntax& node, char punct, std::string_view what) {
  const auto& c = node.children();
  for (std::size_t i = 0; i < c.size(); ++i) {
    if (!c[i].is_punct(punct)) continue;
    if (i + 1 == c.size()) missing(node, what);
    return &c[i + 1];
  }
  return nullptr;
}

// The nodes of a range of views, for accessors that hand out plain nodes.
template <class Range>
std::vector<const Syntax*> nodes_of(const Range& views) {
  std::vector<const Syntax*> out;
  for (const auto& v : views) out.push_back(&v.syntax());
  return out;
}

// The node of an optional view, or null.
template <class V>
const Syntax* node_of(const ast::Optional<V>& view) {
  return view ? &view->syntax() : nullptr;
}

}  // namespace holdfast::syntax::checked
