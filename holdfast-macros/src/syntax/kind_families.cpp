/*
 * Sorts syntax nodes into families by switching on their kind alone, without looking at children.
 * Items, expressions and patterns take their case labels from the .def lists, while types are
 * listed by hand.
 */
#include "syntax/kind_families.hpp"

namespace holdfast::syntax {

bool is_item(const Syntax& node) {
  switch (node.kind()) {
// Entries marked HF_NODE expand to nothing and so reach `default`; each HF_ITEM_NODE entry becomes
// a case label falling into the shared `return true`.
#define HF_NODE(name)
#define HF_ITEM_NODE(name) case SyntaxKind::name:
#include "syntax/kinds/items.def"
#undef HF_ITEM_NODE
#undef HF_NODE
    return true;
    default: return false;
  }
}

// A new type kind must be added here by hand; otherwise `default` silently answers false.
bool is_type(const Syntax& node) {
  switch (node.kind()) {
    case SyntaxKind::TypePath:
    case SyntaxKind::TypeReference:
    case SyntaxKind::TypePtr:
    case SyntaxKind::TypeSlice:
    case SyntaxKind::TypeArray:
    case SyntaxKind::TypeTuple:
    case SyntaxKind::TypeParen:
    case SyntaxKind::TypeFnPtr:
    case SyntaxKind::TypeImplTrait:
    case SyntaxKind::TypeTraitObject:
    case SyntaxKind::TypeNever:
    case SyntaxKind::TypeInfer:
    case SyntaxKind::TypeMacro:
    case SyntaxKind::TypeUnsafeBinder:
    case SyntaxKind::TypeGroup: return true;
    default: return false;
  }
}

bool is_expr(const Syntax& e) {
  switch (e.kind()) {
#define HF_NODE(name)
#define HF_EXPR_NODE(name) case SyntaxKind::name:
#include "syntax/kinds/expressions.def"
#undef HF_EXPR_NODE
#undef HF_NODE
    return true;
    default: return false;
  }
}

// Pat::can_cast is this test, so a kind listed under HF_NODE is skipped by every range of
// patterns.
bool is_pattern(const Syntax& pat) {
  switch (pat.kind()) {
#define HF_NODE(name)
#define HF_PAT_NODE(name) case SyntaxKind::name:
#include "syntax/kinds/patterns.def"
#undef HF_PAT_NODE
#undef HF_NODE
    return true;
    default: return false;
  }
}

}  // namespace holdfast::syntax
