/*
 * Walks a syntax tree in preorder and offers each element to a virtual hook that may change it.
 * `visit` starts a walk; `dispatch` picks the hook by category, and the default category hooks
 * pass the node on to the hook of its kind. The returned `Descent` decides whether `walk` pushes
 * the element's children on its explicit stack. Nested walks started by hooks share `open_walks_`,
 * which limits their depth, and `root_`, which names the outermost element.
 */
#include "syntax/visit.hpp"

#include <utility>

#include "syntax/parse/expressions.hpp"
#include "syntax/parse/items.hpp"
#include "syntax/parse/patterns.hpp"
#include "syntax/parse/types.hpp"

namespace holdfast::syntax {

namespace {

// Counts one open walk for as long as it lives.
class OpenWalk {
 public:
  explicit OpenWalk(int& open) : open_(open) { ++open_; }
  ~OpenWalk() { --open_; }
  // A copy would decrement the counter a second time.
  OpenWalk(const OpenWalk&) = delete;
  OpenWalk& operator=(const OpenWalk&) = delete;

 private:
  int& open_;
};

}  // namespace

VisitMut::~VisitMut() = default;

Result<void> VisitMut::visit_token(Syntax&) { return {}; }
Result<Descent> VisitMut::visit_group(Syntax&) { return Descent::Children; }
// An override of a category hook that does not call `visit_kind` keeps the kind hooks from seeing
// those nodes.
Result<Descent> VisitMut::visit_item(Syntax& item) { return visit_kind(item); }
Result<Descent> VisitMut::visit_type(Syntax& type) { return visit_kind(type); }
Result<Descent> VisitMut::visit_expr(Syntax& expr) { return visit_kind(expr); }
Result<Descent> VisitMut::visit_pat(Syntax& pat) { return visit_kind(pat); }
#define HF_NODE(name, ...) \
  Result<Descent> VisitMut::visit_##name(Syntax&) { return Descent::Children; }
#include "syntax/kinds.def"
#undef HF_NODE

Result<void> VisitMut::visit(Syntax& element) {
  if (open_walks_ >= kMaxOpenWalks) return error_covering(element, nesting_limit_message());
  // Set only by the outermost call, so a `visit` made from a hook leaves the root as it was.
  if (open_walks_ == 0) root_ = &element;
  OpenWalk open(open_walks_);
  Result<void> walked = walk_from(element);
  // `open` is still alive here, so a count of 1 means this is the outermost call. The result is
  // held in `walked` so that the root is cleared after a failure too.
  if (open_walks_ == 1) root_ = nullptr;
  return walked;
}

Result<void> VisitMut::walk_from(Syntax& element) {
  HF_TRY(Descent descent, dispatch(element));
  // Read after the hook has run, since it may have replaced the element. Going on calls
  // `children_mut`, which makes an opaque group drop its kept tokens even if no hook changes
  // anything below it; `Skip` leaves them in place.
  if (descent == Descent::Skip || element.children().empty()) return {};
  return walk(element.children_mut());
}

Result<void> VisitMut::visit_children(Syntax& node) {
  if (node.children().empty()) return {};
  // Counts against the same limit as `visit`, because each such call adds to the call stack while
  // its hook runs.
  if (open_walks_ >= kMaxOpenWalks) return error_covering(node, nesting_limit_message());
  OpenWalk open(open_walks_);
  return walk(node.children_mut());
}

// The default hooks only ask for the children, so a subtree no hook walks itself goes onto
// this explicit stack instead of the call stack, however deep it is (trees built by code
// have no depth limit).
Result<void> VisitMut::walk(SyntaxList& list) {
  struct Frame {
    SyntaxList* list;
    std::size_t next;
  };
  ArenaVec<Frame> stack{{&list, 0}};
  while (!stack.empty()) {
    Frame& top = stack.back();
    if (top.next == top.list->size()) {
      stack.pop_back();
      continue;
    }
    // The index moves on before the hook runs, and `top` is not used after the push, which may
    // move the frames.
    Syntax& element = (*top.list)[top.next++];
    HF_TRY(Descent descent, dispatch(element));
    if (descent == Descent::Children && !element.children().empty()) {
      stack.push_back({&element.children_mut(), 0});
    }
  }
  return {};
}

Result<Descent> VisitMut::dispatch(Syntax& element) {
  if (element.is_token()) {
    HF_CHECK(visit_token(element));
    // A leaf's walk ends here even if the hook put a group or node in its place.
    return Descent::Skip;
  }
  if (element.is_group()) return visit_group(element);
  // The first matching category wins, so the order of these tests matters for a node that more
  // than one of them accepts.
  if (is_item(element)) return visit_item(element);
  if (is_type(element)) return visit_type(element);
  if (is_expr(element)) return visit_expr(element);
  if (is_pattern(element)) return visit_pat(element);
  return visit_kind(element);
}

Result<Descent> VisitMut::visit_kind(Syntax& node) {
  switch (node.kind()) {
    // Calls no hook: tokens and groups have theirs called by `dispatch`.
    case SyntaxKind::Token:
    case SyntaxKind::Group: return Descent::Children;
#define HF_NODE(name, ...) \
  case SyntaxKind::name:   \
    return visit_##name(node);
#include "syntax/kinds.def"
#undef HF_NODE
  }
  return Descent::Children;
}

}  // namespace holdfast::syntax
