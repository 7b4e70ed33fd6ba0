#include "syntax/tree.hpp"

#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "syntax/token.hpp"

namespace holdfast::syntax {
namespace {

Syntax ident(const std::string& text, std::uint32_t span = 0) {
  return Syntax::token(TokenTree::ident(text, Span::from_index(span)));
}
Syntax punct(char c, Spacing spacing = Spacing::Alone) {
  return Syntax::token(TokenTree::punct(c, spacing, Span::call_site()));
}
Syntax node(SyntaxKind kind, SyntaxList children = {}) {
  return Syntax::node(kind, std::move(children));
}
// Forwards its arguments, so a moved subtree is moved into the list; the deep chain builders rely
// on this to avoid copying the whole chain at each level.
template <class... T>
SyntaxList list(T&&... elements) {
  SyntaxList out;
  (out.push_back(std::forward<T>(elements)), ...);
  return out;
}
// The group token is made with an empty stream: the contents live in `children`, and printing
// takes them from there.
Syntax group(Delimiter d, SyntaxList children, Span span = Span::call_site()) {
  return Syntax::group(TokenTree::group(d, {}, span), std::move(children));
}

// `(Path (PathSegment a) : : (PathSegment b))` inside `[ ... ]`, behind an empty node.
Syntax sample_tree() {
  Syntax path = node(SyntaxKind::Path, list(node(SyntaxKind::PathSegment, list(ident("a", 1))),
                                            punct(':', Spacing::Joint), punct(':'),
                                            node(SyntaxKind::PathSegment, list(ident("b", 2)))));
  return node(
      SyntaxKind::AttrMeta,
      list(node(SyntaxKind::Generics),
           group(Delimiter::Bracket, list(std::move(path), ident("c", 3)), Span::from_index(9)),
           node(SyntaxKind::WhereClause)));
}

TEST(TreeTest, PrintsTokensInOrderWithGroupSpansAndOrigins) {
  TokenTree header = TokenTree::group(Delimiter::Parenthesis, {}, Span::from_index(4),
                                      Span::from_index(5), Span::from_index(6));
  header.set_origin(10, 14);
  Syntax tree =
      node(SyntaxKind::Path,
           list(ident("x"), Syntax::group(header, list(node(SyntaxKind::Name, list(ident("y")))))));
  TokenStream out = print(tree);
  EXPECT_EQ(to_string(out), "x (y)");
  ASSERT_EQ(out.size(), 2u);
  EXPECT_EQ(out[1].span(), Span::from_index(4));
  EXPECT_EQ(out[1].span_open(), Span::from_index(5));
  EXPECT_EQ(out[1].span_close(), Span::from_index(6));
  EXPECT_EQ(out[1].origin(), 10u);
  EXPECT_EQ(out[1].origin_end(), 14u);

  EXPECT_EQ(to_string(print(sample_tree())), "[a :: b c]");
  TokenStream appended = print(sample_tree());
  print_to(list(ident("d"), sample_tree()), appended);
  EXPECT_EQ(to_string(appended), "[a :: b c] d [a :: b c]");
}

TEST(TreeTest, DebugTreeShowsKindsAndGroups) {
  EXPECT_EQ(debug_tree(sample_tree()),
            "(AttrMeta (Generics) [(Path (PathSegment a) : : (PathSegment b)) c] (WhereClause))");
  EXPECT_EQ(debug_tree(ident("t")), "t");
  EXPECT_EQ(debug_tree(group(Delimiter::Brace, {})), "{}");
}

TEST(TreeTest, EdgeSpansSkipNodesWithoutTokens) {
  Syntax tree = sample_tree();
  EXPECT_EQ(tree.first_span(), Span::from_index(9));  // the group counts as one token
  EXPECT_EQ(tree.last_span(), Span::from_index(9));
  // The outer children of `inner` hold no tokens, the last one only an empty node, so both lookups
  // must move on to a sibling: to `a` from the front, to `b` from the back.
  Syntax inner =
      node(SyntaxKind::Path,
           list(node(SyntaxKind::Generics), node(SyntaxKind::Name, list(ident("a", 1))),
                ident("b", 2), node(SyntaxKind::Name, list(node(SyntaxKind::Generics)))));
  EXPECT_EQ(inner.first_span(), Span::from_index(1));
  EXPECT_EQ(inner.last_span(), Span::from_index(2));
  Syntax empty = node(SyntaxKind::Path, list(node(SyntaxKind::Generics), node(SyntaxKind::Name)));
  EXPECT_FALSE(empty.first_span().has_value());
  EXPECT_FALSE(empty.last_span().has_value());
}

TEST(TreeTest, CopyIsDeepAndIndependent) {
  Syntax original = sample_tree();
  Syntax copy = original;
  EXPECT_EQ(debug_tree(copy), debug_tree(original));
  // Child 1 of the root is the bracket group, and child 1 of that is `c`.
  copy.children_mut()[1].children_mut()[1] = ident("changed");
  EXPECT_EQ(to_string(print(original)), "[a :: b c]");
  EXPECT_EQ(to_string(print(copy)), "[a :: b changed]");
  copy = original;
  EXPECT_EQ(debug_tree(copy), debug_tree(original));
}

TEST(TreeTest, AssigningADescendantReplacesTheElement) {
  Syntax tree = sample_tree();
  // The source lives inside the tree being overwritten, so the assignment must take it out before
  // the old children are destroyed; the copy from `children()[0]` below has the same constraint.
  tree = std::move(tree.children_mut()[1]);
  EXPECT_EQ(debug_tree(tree), "[(Path (PathSegment a) : : (PathSegment b)) c]");
  tree = tree.children()[0];
  EXPECT_EQ(debug_tree(tree), "(Path (PathSegment a) : : (PathSegment b))");
}

// Loops in the parser build trees like these: `a + b + c ...` nests to the left,
// `a = b = c ...` to the right, one level per operator.
constexpr int kDeep = 100000;

Syntax left_chain() {
  Syntax chain = ident("x0", 1);
  for (int i = 1; i <= kDeep; ++i) {
    chain = node(SyntaxKind::Path, list(std::move(chain), punct('+'), ident("x", 2)));
  }
  return chain;
}

Syntax right_chain() {
  Syntax chain = ident("x0", 2);
  for (int i = 1; i <= kDeep; ++i) {
    chain = node(SyntaxKind::Path, list(ident("x", 1), punct('='), std::move(chain)));
  }
  return chain;
}

TEST(TreeTest, DeepChainsPrintCopyAndDestroyWithoutRecursing) {
  for (Syntax (*make)() : {left_chain, right_chain}) {
    Syntax chain = make();
    TokenStream out = print(chain);
    ASSERT_EQ(out.size(), 2u * kDeep + 1);
    EXPECT_EQ(chain.first_span(), Span::from_index(1));
    EXPECT_EQ(chain.last_span(), Span::from_index(2));
    std::string dump(debug_tree(chain));
    // Each level adds `(Path ` and ` + x)`, or `(Path x = ` and `)`, around `x0`.
    EXPECT_EQ(dump.size(), 11u * kDeep + 2);
    Syntax copy = chain;
    EXPECT_EQ(print(copy).size(), out.size());
    copy = chain;  // the old deep copy is destroyed
    EXPECT_EQ(debug_tree(copy), dump);
  }
}

// A group the parser took whole reads as the tokens it came as, until its contents may
// have changed; whatever happened, printing gives its current contents.
TEST(TreeTest, OpaqueGroupsKeepTheirTokensUntilTheirChildrenAreHandedOut) {
  TokenTree inner = TokenTree::group(
      Delimiter::Bracket, {TokenTree::ident("b", Span::from_index(2))}, Span::from_index(3));
  inner.set_origin(7, 9);
  const TokenTree tree =
      TokenTree::group(Delimiter::Parenthesis, {TokenTree::ident("a", Span::from_index(1)), inner},
                       Span::from_index(4));
  const Syntax kept = Syntax::opaque(tree);
  ASSERT_NE(kept.kept_tokens(), nullptr);
  EXPECT_EQ(to_string(*kept.kept_tokens()), "a [b]");
  EXPECT_EQ(kept.kept_tokens()->at(1).origin(), 7u);
  ASSERT_NE(kept.children()[1].kept_tokens(), nullptr);

  const Syntax copy = kept;
  EXPECT_NE(copy.kept_tokens(), nullptr);

  struct Change {
    const char* name;
    void (*change)(Syntax&);
    const char* printed;
  };
  const Change changes[] = {
      {"children_mut", [](Syntax& g) { g.children_mut().pop_back(); }, "(a)"},
      {"child_mut", [](Syntax& g) { g.child_mut(SyntaxKind::Group)->children_mut().clear(); },
       "(a [])"},
      {"set_token", [](Syntax& g) { g.set_token(TokenTree::group(Delimiter::Brace, {}, Span())); },
       "{a [b]}"},
  };
  for (const Change& c : changes) {
    Syntax changed = kept;
    c.change(changed);
    EXPECT_EQ(changed.kept_tokens(), nullptr) << c.name;
    EXPECT_EQ(to_string(print(changed)), c.printed) << c.name;
  }
  // The original kept its tokens through all of it.
  EXPECT_EQ(to_string(*kept.kept_tokens()), "a [b]");
  EXPECT_EQ(to_string(print(kept)), "(a [b])");
  // Groups built from elements keep nothing.
  EXPECT_EQ(group(Delimiter::Brace, list(ident("x"))).kept_tokens(), nullptr);
}

// A tree held in a static is copied by any thread: its kept tokens are shared from the
// start, down to the contents of the groups in them, so copying it (and changing the copy)
// writes nothing into it.
TEST(TreeTest, KeptTokensAreSharedFromTheStart) {
  // Built by moves, so that every stream is its own before `opaque` wraps it.
  TokenStream inner;
  inner.push_back(TokenTree::ident("b", Span()));
  TokenStream outer;
  outer.push_back(TokenTree::ident("a", Span()));
  outer.push_back(TokenTree::group(Delimiter::Bracket, std::move(inner), Span()));
  const TokenTree tree = TokenTree::group(Delimiter::Parenthesis, std::move(outer), Span());

  const Syntax statik = node(SyntaxKind::Attribute, list(punct('#'), Syntax::opaque(tree)));
  // The kept tokens are the group's own, not a copy of them.
  const TokenSpan* kept = statik.children()[1].kept_tokens();
  ASSERT_NE(kept, nullptr);
  EXPECT_EQ(kept->data(), tree.stream().data());
  EXPECT_EQ((*kept)[1].stream().data(), tree.stream()[1].stream().data());

  Syntax copy = statik;
  copy.children_mut()[1].children_mut().pop_back();
  EXPECT_EQ(to_string(print(copy)), "# (a)");
  EXPECT_EQ(to_string(print(statik)), "# (a [b])");
  EXPECT_EQ(kept->data(), tree.stream().data());
}

TEST(TreeTest, DeepGroupsPrint) {
  Syntax nested = ident("x");
  for (int i = 0; i < 1000; ++i) nested = group(Delimiter::Parenthesis, list(std::move(nested)));
  std::string text(to_string(print(nested)));
  EXPECT_EQ(text, std::string(1000, '(') + "x" + std::string(1000, ')'));
}

}  // namespace
}  // namespace holdfast::syntax
