// A mutable walk over a syntax tree, with a hook per node kind and per category.
//
//   class RenameSelfType : public VisitMut {
//     Result<Descent> visit_TypePath(Syntax& type) override { ...; return Descent::Children; }
//     Result<Descent> visit_item(Syntax&) override { return Descent::Skip; }  // nested items
//   };
//   Result<void> done = RenameSelfType().visit(body);
//
// Every element is offered to a hook in preorder, in source order, the contents of groups
// included. A hook returns whether the walk goes on into the element's children (as they
// are when the hook returns, so a replacement's children are the ones walked) or skips
// them, or an error, which ends the walk: `visit` returns it. A hook that needs its
// children visited before it goes on calls `visit_children` (or `visit` on a part) itself,
// passes on its error, and returns Skip.
//
// `visit` is the one way to start a walk. Whatever fails inside it (a hook's error, a
// refusal of depth) is returned by the call that met it and by every enclosing one; the
// visitor keeps no error for later.
//
// A hook may change or replace its element and anything below it, never its siblings or
// ancestors: the walk holds on to their child lists.
#pragma once

#include "syntax/error.hpp"
#include "syntax/limits.hpp"
#include "syntax/result.hpp"
#include "syntax/tree.hpp"

namespace holdfast::syntax {

enum class Descent {
  Children,  // walk the element's children next
  Skip,      // leave them: the hook has visited them itself, or they stay as they are
};

class VisitMut {
 public:
  // How many `visit` and `visit_children` calls may be open at once, the entry point's
  // own included. The default hooks open none, so the walk itself runs on an explicit
  // stack whatever the tree's depth; a hook that visits its children or parts itself opens
  // one for as long as it runs. Parsed trees are a few
  // elements deep per level of the parser's nesting limit (at most 7 in the shapes
  // measured, for `dyn Fn(..) -> T`), so hooks that all visit their children themselves
  // fit below this on parsed input, except along long operator chains (`a + b + ...`),
  // which nest nothing in the source but grow the tree on the left. An open walk costs a
  // few hundred bytes of stack; deeper trees are refused with an error rather than
  // risking the stack, so hooks on expression kinds should return Children rather than
  // recurse.
  static constexpr int kMaxOpenWalks = 16 * kMaxNestingDepth;

  // Out of line, like every default hook, so that the class's virtual table and hooks are
  // compiled once, in visit.cpp, rather than in every file that makes a visitor.
  virtual ~VisitMut();

  // Walks `element`: itself, then (as its hooks decide) everything below it. Fails with
  // the first error a hook returns, or with "input nested too deeply ..." at the element
  // where hooks started more than kMaxOpenWalks walks inside each other (that element was
  // not walked). Either way the rest of the walk is left out. Called from a hook, it is
  // part of the enclosing walk: the hook passes the error on.
  Result<void> visit(Syntax& element);

  // --- hooks: the defaults walk on into the children ------------------------------------
  // Every leaf token, parsed or inside unparsed token trees (macro arguments, attribute
  // arguments). Whatever the hook puts in the token's place is not walked.
  virtual Result<void> visit_token(Syntax& token);
  // Every delimited group, parsed or not.
  virtual Result<Descent> visit_group(Syntax& group);

  // Nodes of a category reach their category's hook first; its default passes them on to
  // the hook of their kind. ItemGroup, TypeGroup, NoneGroupExpr and NoneGroupPat count
  // as their category, and so does the item, type, expression or pattern inside them.
  virtual Result<Descent> visit_item(Syntax& item);
  virtual Result<Descent> visit_type(Syntax& type);
  virtual Result<Descent> visit_expr(Syntax& expr);
  virtual Result<Descent> visit_pat(Syntax& pat);

  // One hook per node kind: `visit_Fn`, `visit_TypePath`, `visit_StructExpr`, ... Every
  // macro invocation (in an expression, statement, item, pattern or type) is a MacroCall.
#define HF_NODE(name, ...) virtual Result<Descent> visit_##name(Syntax& node);
#include "syntax/kinds.def"
#undef HF_NODE

 protected:
  // The hook of the node's own kind.
  Result<Descent> visit_kind(Syntax& node);

  // For hooks: walks the children of `node` in order (not `node` itself), failing as
  // `visit` does; when it succeeds, every element below `node` has been offered to its
  // hook.
  Result<void> visit_children(Syntax& node);

  // True for the element the outermost `visit` was called on, while that walk runs: a
  // visitor that stays out of nested items still walks an item it was started on.
  bool is_walk_root(const Syntax& element) const { return &element == root_; }

 private:
  // The hook for any element: by category, then by kind.
  Result<Descent> dispatch(Syntax& element);
  // The element's hook, then its children as the hook decides.
  Result<void> walk_from(Syntax& element);
  // Offers every element of `list` and of the child lists the hooks descend into.
  Result<void> walk(SyntaxList& list);

  int open_walks_ = 0;
  const Syntax* root_ = nullptr;
};

}  // namespace holdfast::syntax
