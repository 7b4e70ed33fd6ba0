#include "syntax/visit.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "parse_test_support.hpp"
#include "syntax/ast/common.hpp"
#include "syntax/parse.hpp"

namespace holdfast::syntax {
namespace {

using testing::parse_all;
using testing::Source;

Syntax parse_or_fail(std::string_view text, Result<Syntax> (*parse)(Parser&)) {
  Result<Syntax> tree = parse_all(Source(text).tokens(), parse);
  if (!tree.ok()) {
    ADD_FAILURE() << text << ": " << tree.error().messages().front().text;
    return Syntax::node(SyntaxKind::File);
  }
  return std::move(tree).value();
}

std::string printed(const Syntax& tree) { return std::string(to_string(print(tree))); }

// What a walk over `stream` in source order meets: each leaf token's text, and each
// group's opening delimiter before its contents.
void flatten(TokenSpan stream, std::vector<std::string>& out) {
  for (const TokenTree& t : stream) {
    if (!t.is_group()) {
      out.emplace_back(t.to_string());
      continue;
    }
    out.emplace_back(open_text(t.delimiter()));
    flatten(t.stream(), out);
  }
}

TokenStream with_suffixed_idents(TokenSpan stream) {
  TokenStream out;
  for (const TokenTree& t : stream) {
    if (t.is_group()) {
      out.push_back(TokenTree::group(t.delimiter(), with_suffixed_idents(t.stream()), t.span()));
    } else if (t.is_ident()) {
      out.push_back(TokenTree::ident(std::string(t.text()) + "_", t.span(), t.raw()));
    } else {
      out.push_back(t);
    }
  }
  return out;
}

// Records what it meets as `flatten` does, and renames every identifier `x` to `x_`.
class RecordAndRename : public VisitMut {
 public:
  std::vector<std::string> met;

  Result<void> visit_token(Syntax& token) override {
    met.emplace_back(token.token().to_string());
    const TokenTree& t = token.token();
    if (t.is_ident())
      token.set_token(TokenTree::ident(std::string(t.text()) + "_", t.span(), t.raw()));
    return {};
  }
  Result<Descent> visit_group(Syntax& group) override {
    met.emplace_back(open_text(group.token().delimiter()));
    return Descent::Children;
  }
};

TEST(VisitDefaultTraversal, MeetsEveryTokenAndGroupOnceInSourceOrder) {
  static constexpr std::string_view kFiles[] = {
      // generics, where clauses, a method body with closures, match, loops and macros
      "#![allow(dead_code)]\n"
      "pub struct Wrapper<'a, T: ?Sized + 'a, const N: usize = 3> where T: Clone {\n"
      "  #[doc = \"x\"] pub(crate) inner: &'a mut T, tail: [u8; N],\n"
      "}\n"
      "impl<'a, T: Clone + 'a, const N: usize> Wrapper<'a, T, N> {\n"
      "  pub fn run<F>(&mut self, f: F) -> Option<Self> where F: Fn(&T) -> bool {\n"
      "    let Self { inner, ref tail } = self;\n"
      "    let keep = |x: &T, y| -> bool { f(x) && y > 0 };\n"
      "    match (inner, tail.len()) {\n"
      "      (_, 0) | (_, 1..=2) if keep(inner, 1) => None,\n"
      "      Wrapper { .. } => { println!(\"{}\", self.tail[0]); None }\n"
      "      _ => loop { break Some(Self { inner: *inner, tail: [0; N] }); },\n"
      "    }\n"
      "  }\n"
      "}\n",
      // items nested in bodies, unparsed macro arguments, attributes with arguments
      "mod m {\n"
      "  #[cfg(all(feature = \"a\", not(test)))]\n"
      "  fn outer() -> impl Iterator<Item = u32> {\n"
      "    struct Local(u32);\n"
      "    impl Local { const ZERO: Self = Local(0); }\n"
      "    macro_rules! twice { ($e:expr) => { $e * 2 }; }\n"
      "    let v: Vec<_> = vec![twice!(1), <u32 as Default>::default()];\n"
      "    v.into_iter().map(move |Local(n)| n as u32 + 1)\n"
      "  }\n"
      "}\n",
  };
  for (std::string_view text : kFiles) {
    Source source(text);
    Syntax tree = parse_or_fail(text, parse_file);
    RecordAndRename visitor;
    EXPECT_TRUE(visitor.visit(tree).ok());

    std::vector<std::string> expected;
    flatten(source.tokens(), expected);
    EXPECT_EQ(visitor.met, expected) << text;
    EXPECT_EQ(printed(tree), to_string(with_suffixed_idents(source.tokens()))) << text;
  }
}

// The hooks a walk calls, with the kind of each node: category hooks and then the kind's.
class RecordHooks : public VisitMut {
 public:
  std::vector<std::string> calls;

  Result<Descent> visit_item(Syntax& n) override {
    return note("item", n, VisitMut::visit_item(n));
  }
  Result<Descent> visit_type(Syntax& n) override {
    return note("type", n, VisitMut::visit_type(n));
  }
  Result<Descent> visit_expr(Syntax& n) override {
    return note("expr", n, VisitMut::visit_expr(n));
  }
  Result<Descent> visit_pat(Syntax& n) override { return note("pat", n, VisitMut::visit_pat(n)); }
  Result<Descent> visit_MacroCall(Syntax& n) override { return note("kind", n, Descent::Skip); }
  Result<Descent> visit_TypePath(Syntax& n) override { return note("kind", n, Descent::Children); }
  Result<Descent> visit_StructPat(Syntax& n) override { return note("kind", n, Descent::Children); }

 private:
  // Recorded when the inner hook has returned, so a kind hook shows up before its
  // category's.
  Result<Descent> note(std::string_view hook, const Syntax& node, Result<Descent> result) {
    calls.push_back(std::string(hook) + " " + std::string(kind_name(node.kind())));
    return result;
  }
};

TEST(VisitHooks, CategoryHookPassesToTheKindHookAndDescentFollowsTheResult) {
  Syntax tree = parse_or_fail("fn f(S { a }: S) { m!(x + 1); }", parse_item);
  RecordHooks visitor;
  EXPECT_TRUE(visitor.visit(tree).ok());
  // Preorder; the MacroCall hook skips its arguments, so nothing inside them is met.
  const std::vector<std::string> expected = {
      "item Fn",       "kind StructPat", "pat StructPat",  "pat IdentPat",
      "kind TypePath", "type TypePath",  "kind MacroCall",
  };
  EXPECT_EQ(visitor.calls, expected);
}

// Replaces each type that is a bare single-segment path by the type its name maps to, then
// walks the replacement.
class ReplaceTypes : public VisitMut {
 public:
  explicit ReplaceTypes(std::vector<std::pair<std::string, std::string>> replacements)
      : replacements_(std::move(replacements)) {}

  Result<Descent> visit_TypePath(Syntax& type) override {
    for (const auto& [name, replacement] : replacements_) {
      if (ast::Type(type).path()->is_ident(name)) {
        type = parse_or_fail(replacement, parse_type);
        break;
      }
    }
    return Descent::Children;
  }

 private:
  std::vector<std::pair<std::string, std::string>> replacements_;
};

TEST(VisitOverride, TypePathHookChangesOnlyTypesAndItsReplacementIsWalked) {
  struct Case {
    std::vector<std::pair<std::string, std::string>> replacements;
    std::string_view input, expected;
  };
  const Case kCases[] = {
      // expression paths, struct expressions, patterns and macro arguments keep `Self`
      {{{"Self", "Foo"}},
       "fn f(self: Box<Self>, o: &[Self; 2]) -> Self {\n"
       "  let s: Self = Self::new(<Self as T>::X, S::<Self>::new() as Self);\n"
       "  let Self(a) = s; let Self { b, .. } = s;\n"
       "  let g = |x: Self| -> Self { m!(Self) };\n"
       "  Self { a: Self(1) }\n"
       "}",
       "fn f(self: Box<Foo>, o: &[Foo; 2]) -> Foo {\n"
       "  let s: Foo = Self::new(<Foo as T>::X, S::<Foo>::new() as Foo);\n"
       "  let Self(a) = s; let Self { b, .. } = s;\n"
       "  let g = |x: Foo| -> Foo { m!(Self) };\n"
       "  Self { a: Self(1) }\n"
       "}"},
      // bounds, where clauses, associated types; a path of two segments is another type
      {{{"Self", "Foo"}},
       "impl<T: Into<Self>> Tr for Self where Self: Copy, dyn Fn(Self) -> Self: Send {\n"
       "  type A = Vec<Self>; fn g() -> Self::Out { todo!() }\n"
       "  fn h() -> impl Iterator<Item = Self> {}\n"
       "}",
       "impl<T: Into<Foo>> Tr for Foo where Foo: Copy, dyn Fn(Foo) -> Foo: Send {\n"
       "  type A = Vec<Foo>; fn g() -> Self::Out { todo!() }\n"
       "  fn h() -> impl Iterator<Item = Foo> {}\n"
       "}"},
      // the replacement's own types are offered to the hook
      {{{"Self", "Wrap<Inner>"}, {"Inner", "Done"}},
       "fn f() -> (Self, Inner) {}",
       "fn f() -> (Wrap<Done> , Done) {}"},
  };
  for (const Case& c : kCases) {
    Syntax tree = parse_or_fail(c.input, parse_item);
    EXPECT_TRUE(ReplaceTypes(c.replacements).visit(tree).ok());
    EXPECT_EQ(printed(tree), to_string(Source(c.expected).tokens())) << c.input;
  }
}

// Replaces every struct expression, leaving what was inside it alone.
class ReplaceStructExprs : public VisitMut {
 public:
  Result<Descent> visit_StructExpr(Syntax& e) override {
    e = parse_or_fail("make()", parse_expr);
    return Descent::Skip;
  }
};

TEST(VisitOverride, StructExprHookReplacesTheNodeInPlace) {
  struct Case {
    std::string_view input, expected;
  };
  static constexpr Case kCases[] = {
      {"{ S { x: S { y: 1 } }.x }", "{ make().x }"},
      {"{ let S { x } = S { ..s }; T(x); S; }", "{ let S { x } = make(); T(x); S; }"},
      {"{ match s { S { x } => Self { x, y: 0 }, } }", "{ match s { S { x } => make(), } }"},
      {"{ f(a::B::<u8> { c }, [C {}; 2]) }", "{ f(make(), [make(); 2]) }"},
  };
  for (const Case& c : kCases) {
    Syntax tree = parse_or_fail(c.input, parse_expr);
    EXPECT_TRUE(ReplaceStructExprs().visit(tree).ok());
    EXPECT_EQ(printed(tree), to_string(Source(c.expected).tokens())) << c.input;
  }
}

// Renames the value `self` wherever it is met, tokens in macro arguments included, and
// optionally stays out of nested items.
class RenameSelfValue : public VisitMut {
 public:
  explicit RenameSelfValue(bool skip_items) : skip_items_(skip_items) {}

  Result<void> visit_token(Syntax& token) override {
    if (token.is_ident("self")) token.set_token(TokenTree::ident("this", token.token().span()));
    return {};
  }
  Result<Descent> visit_item(Syntax& item) override {
    return skip_items_ ? Descent::Skip : VisitMut::visit_item(item);
  }

 private:
  bool skip_items_;
};

TEST(VisitOverride, ItemHookKeepsTheWalkOutOfNestedItems) {
  struct Case {
    std::string_view fn, skipping_items, into_items;
  };
  static constexpr Case kCases[] = {
      {"fn f(&self) { self.a; fn inner(&self) -> u8 { self.b } let c = || self.c; }",
       "fn f(&self) { this.a; fn inner(&self) -> u8 { self.b } let c = || this.c; }",
       "fn f(&self) { this.a; fn inner(&this) -> u8 { this.b } let c = || this.c; }"},
      // macro arguments are tokens, items or not; an item in a block is still an item
      {"fn f(self) { m! { fn g(self) {} } { impl S { fn g(self) {} } self } }",
       "fn f(self) { m! { fn g(this) {} } { impl S { fn g(self) {} } this } }",
       "fn f(self) { m! { fn g(this) {} } { impl S { fn g(this) {} } this } }"},
      {"fn f(self) { struct S(u8); const C: u8 = self.0; mod m { use self::x; } self }",
       "fn f(self) { struct S(u8); const C: u8 = self.0; mod m { use self::x; } this }",
       "fn f(self) { struct S(u8); const C: u8 = this.0; mod m { use this::x; } this }"},
  };
  for (const Case& c : kCases) {
    for (bool skip : {true, false}) {
      Syntax tree = parse_or_fail(c.fn, parse_item);
      // Only the body is walked, as a rewrite of a function body would: the item itself
      // is not offered to visit_item.
      Syntax* body = tree.child_mut(SyntaxKind::Block);
      ASSERT_NE(body, nullptr) << c.fn;
      EXPECT_TRUE(RenameSelfValue(skip).visit(*body).ok());
      EXPECT_EQ(printed(tree), to_string(Source(skip ? c.skipping_items : c.into_items).tokens()))
          << c.fn;
    }
  }
}

// Visits the children of every element before returning from its hook, renaming
// identifiers as RecordAndRename does: each element below the root keeps one more walk open.
class PostOrderEverywhere : public VisitMut {
 public:
  Result<void> visit_token(Syntax& token) override {
    const TokenTree& t = token.token();
    if (t.is_ident())
      token.set_token(TokenTree::ident(std::string(t.text()) + "_", t.span(), t.raw()));
    return {};
  }
  Result<Descent> visit_group(Syntax& group) override { return after_children(group); }
#define HF_NODE(name, ...) \
  Result<Descent> visit_##name(Syntax& node) override { return after_children(node); }
#include "syntax/kinds.def"
#undef HF_NODE

 private:
  Result<Descent> after_children(Syntax& node) {
    HF_CHECK(visit_children(node));
    return Descent::Skip;
  }
};

// Counts what the default walk meets.
class CountExprsAndTokens : public VisitMut {
 public:
  int exprs = 0;
  int tokens = 0;
  Result<void> visit_token(Syntax&) override {
    ++tokens;
    return {};
  }
  Result<Descent> visit_expr(Syntax& e) override {
    ++exprs;
    return VisitMut::visit_expr(e);
  }
};

// `depth` ParenExprs around `x`, without groups: deeper than any parsed tree, as trees
// built by code can be.
Syntax nested_parens(int depth) {
  Syntax tree = Syntax::token(TokenTree::ident("x", Span::call_site()));
  for (int i = 0; i < depth; ++i) {
    SyntaxList inner;
    inner.push_back(std::move(tree));
    tree = Syntax::node(SyntaxKind::ParenExpr, std::move(inner));
  }
  return tree;
}

TEST(VisitDepth, DefaultWalkTakesAnyDepthAndHookWalksPastTheLimitAreRefused) {
  constexpr int kDepth = 200000;
  Syntax deep = nested_parens(kDepth);
  CountExprsAndTokens count;
  EXPECT_TRUE(count.visit(deep).ok());
  EXPECT_EQ(count.exprs, kDepth);
  EXPECT_EQ(count.tokens, 1);

  PostOrderEverywhere post;
  Result<void> refused = post.visit(deep);
  ASSERT_FALSE(refused.ok());
  EXPECT_NE(refused.error().messages().front().text.find("nested too deeply"), std::string::npos);
  EXPECT_EQ(printed(deep), "x");  // the walk stopped above the token

  // Just within the limit (the entry point's own walk counts) the token is reached; the
  // visitor is usable after a refusal.
  Syntax within = nested_parens(VisitMut::kMaxOpenWalks - 1);
  EXPECT_TRUE(post.visit(within).ok());
  EXPECT_EQ(printed(within), "x_");
  Syntax just_over = nested_parens(VisitMut::kMaxOpenWalks);
  EXPECT_FALSE(post.visit(just_over).ok());
}

// The hooks' own walk over children, made public as a caller might use it to start a walk.
class PostOrderFromOutside : public PostOrderEverywhere {
 public:
  using VisitMut::visit_children;
};

TEST(VisitDepth, ARefusalIsReturnedByTheWalkThatMetItAndNeverByALaterOne) {
  Syntax deep = nested_parens(2 * VisitMut::kMaxOpenWalks);
  Syntax shallow = nested_parens(3);

  PostOrderFromOutside children_first;
  Result<void> refused = children_first.visit_children(deep);
  ASSERT_FALSE(refused.ok());
  EXPECT_NE(refused.error().messages().front().text.find("nested too deeply"), std::string::npos);
  EXPECT_TRUE(children_first.visit(shallow).ok());
  EXPECT_EQ(printed(shallow), "x_");

  // Refused inside a walk that a hook started on a part: the hook passes it on to the
  // entry point, and the next walk starts clean.
  PostOrderEverywhere post;
  EXPECT_FALSE(post.visit(deep).ok());
  EXPECT_TRUE(post.visit(shallow).ok());
  EXPECT_EQ(printed(shallow), "x__");
}

// Fails at the first path expression named `bad`, counting the path expressions it met.
class FailAtBad : public VisitMut {
 public:
  int paths = 0;
  Result<Descent> visit_PathExpr(Syntax& e) override {
    ++paths;
    if (ast::Path(*e.child(SyntaxKind::Path)).is_ident("bad")) return error_covering(e, "bad path");
    return Descent::Children;
  }
};

TEST(VisitHooks, AHookErrorEndsTheWalkAndIsReturnedByIt) {
  Syntax tree = parse_or_fail("{ a; (b, bad, c); d }", parse_expr);
  FailAtBad visitor;
  Result<void> failed = visitor.visit(tree);
  ASSERT_FALSE(failed.ok());
  EXPECT_EQ(failed.error().messages().front().text, "bad path");
  EXPECT_EQ(visitor.paths, 3);  // `c` and `d` were not walked

  Syntax fine = parse_or_fail("{ a; b }", parse_expr);
  EXPECT_TRUE(visitor.visit(fine).ok());
  EXPECT_EQ(visitor.paths, 5);
}

TEST(VisitDepth, HooksThatAllVisitTheirChildrenFitParsedInputAtTheNestingLimit) {
  struct Case {
    std::string_view level, middle;
    Result<Syntax> (*parse)(Parser&);
  };
  // The deepest trees per nesting level the grammar builds, among expressions, types,
  // patterns and items.
  static constexpr Case kCases[] = {
      {"(HOLE)", "x", parse_expr},
      {"{ let a = HOLE; a }", "x", parse_expr},
      {"S { a: HOLE }", "x", parse_expr},
      {"dyn Fn(HOLE) -> u8", "u8", parse_type},
      {"a::b<HOLE>::c", "u8", parse_type},
      {"S { a: HOLE }", "a", parse_pattern},
      {"fn f() { HOLE }", "fn g() {}", parse_item},
  };
  for (const Case& c : kCases) {
    // As deep as the parser accepts.
    std::optional<Syntax> tree;
    TokenStream tokens;
    for (int depth = kMaxNestingDepth; depth > 0 && !tree; --depth) {
      tokens = holdfast::testing::nest_tokens(c.level, c.middle, depth);
      Result<Syntax> parsed = parse_all(tokens, c.parse);
      if (parsed.ok()) tree = std::move(parsed).value();
    }
    ASSERT_TRUE(tree) << c.level;
    EXPECT_TRUE(PostOrderEverywhere().visit(*tree).ok()) << c.level;
    EXPECT_EQ(printed(*tree), to_string(with_suffixed_idents(tokens))) << c.level;
  }
}

}  // namespace
}  // namespace holdfast::syntax
