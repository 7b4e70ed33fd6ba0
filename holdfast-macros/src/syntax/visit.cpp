#include "syntax/visit.hpp"

#include <utility>
#include <vector>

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
  OpenWalk(const OpenWalk&) = delete;
  OpenWalk& operator=(const OpenWalk&) = delete;

 private:
  int& open_;
};

}  // namespace

Result<void> VisitMut::visit(Syntax& element) {
  if (dispatch(element) == Descent::Children) visit_children(element);
  // A call from inside a hook leaves the failure to the outermost one.
  if (open_walks_ > 0 || !too_deep_) return {};
  Error error = std::move(*too_deep_);
  too_deep_.reset();
  return error;
}

void VisitMut::visit_children(Syntax& node) {
  if (node.children().empty()) return;
  if (open_walks_ >= kMaxOpenWalks) {
    if (!too_deep_) too_deep_ = error_covering(node, nesting_limit_message());
    return;
  }
  OpenWalk open(open_walks_);
  walk(node.children_mut());
}

// The default hooks only ask for the children, so a subtree no hook walks itself goes onto
// this explicit stack instead of the call stack, however deep it is (trees built by code
// have no depth limit).
void VisitMut::walk(SyntaxList& list) {
  struct Frame {
    SyntaxList* list;
    std::size_t next;
  };
  std::vector<Frame> stack{{&list, 0}};
  while (!stack.empty()) {
    Frame& top = stack.back();
    if (top.next == top.list->size()) {
      stack.pop_back();
      continue;
    }
    Syntax& element = (*top.list)[top.next++];
    if (dispatch(element) == Descent::Children && !element.children().empty()) {
      stack.push_back({&element.children_mut(), 0});
    }
  }
}

Descent VisitMut::dispatch(Syntax& element) {
  if (element.is_token()) {
    visit_token(element);
    return Descent::Skip;
  }
  if (element.is_group()) return visit_group(element);
  if (is_item(element)) return visit_item(element);
  if (is_type(element)) return visit_type(element);
  if (is_expr(element)) return visit_expr(element);
  if (is_pattern(element)) return visit_pat(element);
  return visit_kind(element);
}

Descent VisitMut::visit_kind(Syntax& node) {
  switch (node.kind()) {
    case SyntaxKind::Token:
    case SyntaxKind::Group: return Descent::Children;
#define HF_NODE(name)    \
  case SyntaxKind::name: \
    return visit_##name(node);
#include "syntax/kinds.def"
#undef HF_NODE
  }
  return Descent::Children;
}

}  // namespace holdfast::syntax
