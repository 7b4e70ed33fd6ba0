/*
 * Runs the pattern parsers over short inputs and compares the resulting tree, printed as text,
 * with the expected text; a failed parse prints as `error` plus its message, so accepted and
 * refused inputs share one table. Input must be used up: leftover tokens give `unexpected token`.
 * In the expected trees punctuation is split into single characters, so `..=` reads `. . =`, and
 * `«»` encloses the contents of a None-delimited group. Inputs holding such groups are built as
 * token streams instead of source text. Another test parses first and then reads the nodes through
 * the `ast` views, which ties the views to the shapes the parser builds.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "parse_test_support.hpp"
#include "syntax/ast/patterns.hpp"
#include "syntax/parse/patterns.hpp"

namespace holdfast::syntax {
namespace {

using testing::nest_tokens;
using testing::Source;
using testing::tree_of;
using testing::tree_of_tokens;
using testing::with_fragment;

using Case = testing::TreeCase;
using testing::expect_trees;

// A minus sign stays inside the literal's own node, so `-5..-1` is a range between two `LitPat`
// nodes. Ranges bind tighter than `|` and `@`: `0..=9 | 11` is an or-pattern whose first
// alternative is the range, and `x @ 1..=5` binds the whole range.
TEST(ParsePatterns, LiteralsAndRanges) {
  // The end may be missing after `..` but not after `..=`, hence `1..` is a tree and `1..=` an
  // error. Input that runs out at the top level has no token to point at, so the error sits at the
  // call site; in `..=,` the comma is there to blame, at column 3 counted from 0.
  const Case cases[] = {
      {"1", "(LitPat 1)"},
      {"-1", "(LitPat - 1)"},
      {"b'a'", "(LitPat b'a')"},
      {"\"s\"", "(LitPat \"s\")"},
      {"true", "(LitPat true)"},
      {"1..=5", "(RangePat (LitPat 1) . . = (LitPat 5))"},
      {"-5..-1", "(RangePat (LitPat - 5) . . (LitPat - 1))"},
      {"1..", "(RangePat (LitPat 1) . .)"},
      {"..=5", "(RangePat . . = (LitPat 5))"},
      {"..5", "(RangePat . . (LitPat 5))"},
      {"'a'...'z'", "(RangePat (LitPat 'a') . . . (LitPat 'z'))"},
      {"i32::MIN..=0",
       "(RangePat (PathPat (Path (PathSegment i32) : : (PathSegment MIN))) . . = (LitPat 0))"},
      {"A..=B",
       "(RangePat (PathPat (Path (PathSegment A))) . . = (PathPat (Path (PathSegment B))))"},
      {"0..=9 | 11", "(OrPat (RangePat (LitPat 0) . . = (LitPat 9)) | (LitPat 11))"},
      {"x @ 1..=5", "(IdentPat x @ (RangePat (LitPat 1) . . = (LitPat 5)))"},
      {"1..=", "error call site-call site: unexpected end of input, expected a pattern"},
      {"..=,", "error 1:3-1:3: expected a pattern"},
  };
  expect_trees(cases, parse_pattern);
}

// A lone name is an `IdentPat`, even `None`, because syntax alone cannot tell a binding from a
// constant; a path of several segments is a `PathPat`. Keep this apart from range bounds, where a
// lone name such as `A` in `A..=B` does become a `PathPat`.
TEST(ParsePatterns, BindingsPathsAndStructures) {
  // The comma decides between `(a)`, a `ParenPat`, and `(a,)`, a `TuplePat`; `(..)` is a tuple
  // without one. `&&p` becomes two nested `RefPat` nodes although the two characters are written
  // together. Separators, trailing commas and a leading `|` stay in the tree, so that printing it
  // gives back the input.
  const Case cases[] = {
      {"_", "(WildcardPat _)"},
      {"x", "(IdentPat x)"},
      {"ref mut x @ Some(_)",
       "(IdentPat ref mut x @ (TupleStructPat (Path (PathSegment Some)) ((WildcardPat _))))"},
      {"mut x", "(IdentPat mut x)"},
      {"None", "(IdentPat None)"},
      {"a::B", "(PathPat (Path (PathSegment a) : : (PathSegment B)))"},
      {"Self::X", "(PathPat (Path (PathSegment Self) : : (PathSegment X)))"},
      {"<T as Tr>::C",
       "(PathPat (Path (QSelf < (TypePath (Path (PathSegment T))) as (Path (PathSegment Tr)) >) : "
       ": "
       "(PathSegment C)))"},
      {"P(a, ..)", "(TupleStructPat (Path (PathSegment P)) ((IdentPat a) , (RestPat . .)))"},
      {"P { a, b: c, ref d, .. }",
       "(StructPat (Path (PathSegment P)) {(StructPatField (IdentPat a)) , (StructPatField b : "
       "(IdentPat c)) , (StructPatField (IdentPat ref d)) , (RestPat . .)})"},
      {"S { 0: x, box y }",
       "(StructPat (Path (PathSegment S)) {(StructPatField 0 : (IdentPat x)) , (StructPatField "
       "(BoxPat box (IdentPat y)))})"},
      {"S { #[cfg(x)] a, }",
       "(StructPat (Path (PathSegment S)) {(StructPatField (Attribute # [(AttrMeta (Path "
       "(PathSegment "
       "cfg)) (AttrArgs (x)))]) (IdentPat a)) ,})"},
      {"()", "(TuplePat ())"},
      {"(a,)", "(TuplePat ((IdentPat a) ,))"},
      {"(a)", "(ParenPat ((IdentPat a)))"},
      {"(..)", "(TuplePat ((RestPat . .)))"},
      {"(A | B, c)", "(TuplePat ((OrPat (IdentPat A) | (IdentPat B)) , (IdentPat c)))"},
      {"[a, .., b]", "(SlicePat [(IdentPat a) , (RestPat . .) , (IdentPat b)])"},
      {"[first, rest @ ..]", "(SlicePat [(IdentPat first) , (IdentPat rest @ (RestPat . .))])"},
      {"&mut p", "(RefPat & mut (IdentPat p))"},
      {"&&p", "(RefPat & (RefPat & (IdentPat p)))"},
      {"&(a, b)", "(RefPat & (TuplePat ((IdentPat a) , (IdentPat b))))"},
      {"box p", "(BoxPat box (IdentPat p))"},
      {"| A | B", "(OrPat | (IdentPat A) | (IdentPat B))"},
      {"m!(x)", "(MacroPat (MacroCall (Path (PathSegment m)) ! (x)))"},
      {"const { 1 }", "(ConstBlockPat const (Block {(ExprStmt 1)}))"},
      {"S::<T>(x)",
       "(TupleStructPat (Path (PathSegment S (GenericArgs : : < (TypePath (Path (PathSegment T))) "
       ">))) "
       "((IdentPat x)))"},
  };
  expect_trees(cases, parse_pattern);
}

// Lines count from 1 and columns from 0, so `fn` fails at 1:0. Input that ends inside a group is
// reported at the closing delimiter: in `S { a: }` that is the brace at column 7, whereas the
// empty input has only the call site.
TEST(ParsePatterns, Errors) {
  // `||` does not separate alternatives: the pattern `A` ends before it, and the leftover token at
  // column 2 is the error.
  const Case cases[] = {
      {"ref 1", "error 1:4-1:4: expected identifier"},
      {"(a b)", "error 1:3-1:3: expected `,`"},
      {"fn", "error 1:0-1:0: expected a pattern, found keyword `fn`"},
      {"S { a: }", "error 1:7-1:7: unexpected end of input, expected a pattern"},
      {"A ||", "error 1:2-1:2: unexpected token"},
      {"", "error call site-call site: unexpected end of input, expected a pattern"},
  };
  expect_trees(cases, parse_pattern);
  // Without alternatives a `|` ends the pattern (closure and function parameters).
  EXPECT_EQ(tree_of("A | B", parse_pattern_no_alt), "error 1:2-1:2: unexpected token");
}

// The number given to `with_fragment` is the index of the token that the fragment's group
// replaces: in `x @ p`, index 2 is `p`. A group that is the whole pattern becomes a
// `NoneGroupPat`, which keeps `A | B` together under one `&` or `@`. A group followed by `::`,
// parentheses or braces is instead read as the start of a path, and its `«»` then appears inside
// the `Path` node.
TEST(ParsePatterns, NoneDelimitedGroups) {
  // These cases hold tokens because a None-delimited group has no spelling in source text.
  const struct {
    TokenStream tokens;
    std::string_view tree;
  } cases[] = {
      {with_fragment("p | None", 0, "Some(x)"),
       "(OrPat (NoneGroupPat «(TupleStructPat (Path (PathSegment Some)) ((IdentPat x)))») | "
       "(IdentPat "
       "None))"},
      {with_fragment("x @ p", 2, "A | B"),
       "(IdentPat x @ (NoneGroupPat «(OrPat (IdentPat A) | (IdentPat B))»))"},
      {with_fragment("&p", 1, "A | B"),
       "(RefPat & (NoneGroupPat «(OrPat (IdentPat A) | (IdentPat B))»))"},
      // A `$p:path` fragment still takes a tuple-struct or struct pattern's fields.
      {with_fragment("p(a)", 0, "a::B"),
       "(TupleStructPat (Path «(Path (PathSegment a) : : (PathSegment B))») ((IdentPat a)))"},
      {with_fragment("p { .. }", 0, "S"),
       "(StructPat (Path «(Path (PathSegment S))») {(RestPat . .)})"},
      {with_fragment("p { a }", 0, "m::S"),
       "(StructPat (Path «(Path (PathSegment m) : : (PathSegment S))») {(StructPatField (IdentPat "
       "a))})"},
      {with_fragment("p { a }", 0, "S::<T>"),
       "(StructPat (Path «(Path (PathSegment S (GenericArgs : : < (TypePath (Path (PathSegment "
       "T))) >)))») {(StructPatField (IdentPat a))})"},
      {with_fragment("p { a }", 0, "<T as Tr>::A"),
       "(StructPat (Path «(Path (QSelf < (TypePath (Path (PathSegment T))) as (Path (PathSegment "
       "Tr)) >) : : (PathSegment A))») {(StructPatField (IdentPat a))})"},
      // A `$p:path` fragment written as types write paths, `S<T>`.
      {with_fragment("p { a }", 0, "S<T>"),
       "(StructPat (Path «(Path (PathSegment S (GenericArgs < (TypePath (Path (PathSegment T))) "
       ">)))») {(StructPatField (IdentPat a))})"},
      {with_fragment("p(a)", 0, "m::S<'a>"),
       "(TupleStructPat (Path «(Path (PathSegment m) : : (PathSegment S (GenericArgs < (Lifetime ' "
       "a) >)))») ((IdentPat a)))"},
      {with_fragment("p::X", 0, "E<T>"),
       "(PathPat (Path «(Path (PathSegment E (GenericArgs < (TypePath (Path (PathSegment T))) "
       ">)))» : : (PathSegment X)))"},
      {with_fragment("p", 0, "E<T>"),
       "(NoneGroupPat «(PathPat (Path (PathSegment E (GenericArgs < (TypePath (Path (PathSegment "
       "T))) >))))»)"},
      {with_fragment("p(a)", 0, "S"),
       "(TupleStructPat (Path «(Path (PathSegment S))») ((IdentPat a)))"},
      {with_fragment("p::X", 0, "m::E"),
       "(PathPat (Path «(Path (PathSegment m) : : (PathSegment E))» : : (PathSegment X)))"},
      {with_fragment("p::X(a)", 0, "E"),
       "(TupleStructPat (Path «(Path (PathSegment E))» : : (PathSegment X)) ((IdentPat a)))"},
      {testing::mark_none_groups(testing::lex("NONE(NONE(S))::A(x)")),
       "(TupleStructPat (Path «(Path «(Path (PathSegment S))»)» : : (PathSegment A)) ((IdentPat "
       "x)))"},
      {testing::mark_none_groups(testing::lex("NONE(ref a)(x)")), "error unexpected token"},
      {with_fragment("p..=9", 0, "0"), "(RangePat (NoneGroupPat «(LitPat 0)») . . = (LitPat 9))"},
  };
  // `NONE(ref a)(x)` marks the limit of the path reading: `ref a` is no path, so the group cannot
  // take the parentheses as fields and they are left over as an unexpected token.
  for (const auto& c : cases) {
    EXPECT_EQ(tree_of_tokens(c.tokens, parse_pattern), c.tree) << to_string(c.tokens);
  }
}

// The pattern views answer what the parser's shapes hold: bindings, paths, elements,
// fields and the pattern inside a reference, box, parentheses or fragment.
TEST(ParsePatterns, ViewsReadTheParsedShapes) {
  Source ident("ref mut x @ (a, _)");
  auto i = testing::parse_all(ident.tokens(), parse_pattern);
  ASSERT_TRUE(i.ok());
  EXPECT_TRUE(ast::Pat::can_cast(i.value()));
  ast::IdentPat binding(i.value());
  EXPECT_EQ(binding.ident().text(), "x");
  EXPECT_TRUE(binding.is_ref());
  EXPECT_TRUE(binding.is_mut());
  // The subpattern is a pointer that is null when there is no `@`, so this must stop the test
  // before the next line dereferences it.
  ASSERT_NE(binding.subpattern(), nullptr);
  // Elements leave out the separators: the tree of `(a, _)` also holds a comma, yet the count is
  // 2.
  EXPECT_EQ(ast::TuplePat(*binding.subpattern()).elements().size(), 2u);

  Source mut_only("mut y");
  auto m = testing::parse_all(mut_only.tokens(), parse_pattern);
  ASSERT_TRUE(m.ok());
  ast::IdentPat plain(m.value());
  EXPECT_FALSE(plain.is_ref());
  EXPECT_TRUE(plain.is_mut());
  EXPECT_EQ(plain.subpattern(), nullptr);

  Source strukt("S { a, b: ref c, box d, #[x] 0: _, .. }");
  auto s = testing::parse_all(strukt.tokens(), parse_pattern);
  ASSERT_TRUE(s.ok());
  ast::StructPat struct_pat(s.value());
  EXPECT_TRUE(struct_pat.path().is_ident("S"));
  std::vector<ast::StructPatField> fields = testing::collect(struct_pat.fields());
  // Five entries give four fields, since `..` is reported by `has_rest()` and not as a field. The
  // assertion also guards the indexing below.
  ASSERT_EQ(fields.size(), 4u);
  EXPECT_EQ(fields[0].name().text(), "a");
  EXPECT_EQ(fields[1].name().text(), "b");
  EXPECT_EQ(ast::IdentPat(fields[1].pattern()).ident().text(), "c");
  // The shorthand `box d` has no written field name; it comes from the binding inside, while the
  // pattern remains the whole `BoxPat`.
  EXPECT_EQ(fields[2].name().text(), "d");
  EXPECT_EQ(fields[2].pattern().kind(), SyntaxKind::BoxPat);
  EXPECT_EQ(fields[3].name().text(), "0");
  // The attribute belongs to the field, so the pattern checked next is the bare wildcard.
  EXPECT_EQ(fields[3].attrs().size(), 1u);
  EXPECT_EQ(fields[3].pattern().kind(), SyntaxKind::WildcardPat);
  EXPECT_TRUE(struct_pat.has_rest());
  Source closed("S { a }");
  auto c = testing::parse_all(closed.tokens(), parse_pattern);
  ASSERT_TRUE(c.ok());
  EXPECT_FALSE(ast::StructPat(c.value()).has_rest());

  Source alts("A | B(x) | C");
  auto o = testing::parse_all(alts.tokens(), parse_pattern);
  ASSERT_TRUE(o.ok());
  EXPECT_EQ(ast::OrPat(o.value()).alternatives().size(), 3u);

  Source tuple_struct("m::V(a, .., z)");
  auto t = testing::parse_all(tuple_struct.tokens(), parse_pattern);
  ASSERT_TRUE(t.ok());
  ast::TupleStructPat call_like(t.value());
  // Printing for the user keeps `::` joined, unlike the debug tree, which would show `: :`.
  EXPECT_EQ(to_string(print(call_like.path().syntax())), "m :: V");
  std::string elements;
  // In a tuple-struct pattern `..` counts as an element, unlike in a struct pattern. Each element
  // is followed by a space, hence the trailing one in the expected text.
  for (ast::Pat e : call_like.elements()) elements += std::string(debug_tree(e.syntax())) + " ";
  EXPECT_EQ(elements, "(IdentPat a) (RestPat . .) (IdentPat z) ");

  Source slice("[first, rest @ ..]");
  auto sl = testing::parse_all(slice.tokens(), parse_pattern);
  ASSERT_TRUE(sl.ok());
  EXPECT_EQ(ast::SlicePat(sl.value()).elements().size(), 2u);

  Source reference("&mut (x)");
  auto r = testing::parse_all(reference.tokens(), parse_pattern);
  ASSERT_TRUE(r.ok());
  ast::RefPat ref(r.value());
  EXPECT_TRUE(ref.is_mut());
  // `inner()` removes just one layer, so the parentheses are still there; `WrapperPat` takes the
  // next step, and below it reads box patterns and fragment groups the same way.
  EXPECT_EQ(ref.inner().kind(), SyntaxKind::ParenPat);
  EXPECT_EQ(debug_tree(ast::WrapperPat(ref.inner()).inner()), "(IdentPat x)");
  Source shared("&x");
  auto sh = testing::parse_all(shared.tokens(), parse_pattern);
  ASSERT_TRUE(sh.ok());
  EXPECT_FALSE(ast::RefPat(sh.value()).is_mut());
  Source boxed("box y");
  auto b = testing::parse_all(boxed.tokens(), parse_pattern);
  ASSERT_TRUE(b.ok());
  EXPECT_EQ(debug_tree(ast::WrapperPat(b.value()).inner()), "(IdentPat y)");
  auto fragment = testing::parse_all(with_fragment("x", 0, "Some(z)"), parse_pattern);
  ASSERT_TRUE(fragment.ok());
  EXPECT_EQ(debug_tree(ast::WrapperPat(fragment.value()).inner()),
            "(TupleStructPat (Path (PathSegment Some)) ((IdentPat z)))");
}

TEST(ParsePatterns, NestingLimit) {
  // Each form recurses through its own branch of the grammar, so each has to count its levels.
  // `(HOLE,)` and `(HOLE)` are both listed because they build different nodes.
  for (std::string_view level : {"&HOLE", "(HOLE,)", "[HOLE]", "box HOLE", "x @ HOLE", "S(HOLE)",
                                 "S { a: HOLE }", "(HOLE)"}) {
    // Expected trees are too long to write out here, so the absence of `error` stands for success.
    EXPECT_EQ(tree_of_tokens(nest_tokens(level, "x", 256), parse_pattern).find("error"),
              std::string::npos)
        << level;
    // Looks for the limit's own message, so that a refusal for some other reason does not pass.
    EXPECT_NE(tree_of_tokens(nest_tokens(level, "x", 300), parse_pattern).find("too deeply"),
              std::string::npos)
        << level;
  }
}

// Forms rustc's parser takes, some only to reject them later with its own message
// (unstable syntax behind a feature gate); printing them back lets the user see it.
TEST(ParsePatterns, FormsRustcsParserTakes) {
  // After `if` an expression is parsed, so in `A | y if y > 1 | z` the last `|` is a bitwise or:
  // the guard is `y > (1 | z)` and `z` is not a third alternative. In `&1..=2` the reference takes
  // only `1`, which leaves the range operator at column 2 as the error.
  const Case cases[] = {
      // The old inclusive range takes no parentheses after `&`.
      {"&1...2", "(RefPat & (RangePat (LitPat 1) . . . (LitPat 2)))"},
      {"&mut A::B...C",
       "(RefPat & mut (RangePat (PathPat (Path (PathSegment A) : : (PathSegment B))) . . . "
       "(PathPat "
       "(Path (PathSegment C)))))"},
      {"&1..=2", "error 1:2-1:2: unexpected token"},
      // Guard patterns inside patterns take the alternatives before them; at the top of a
      // pattern an `if` is not theirs.
      {"Some(A | y if y > 1 | z)",
       "(TupleStructPat (Path (PathSegment Some)) ((GuardPat (OrPat (IdentPat A) | (IdentPat y)) "
       "if (BinaryExpr y > (BinaryExpr 1 | z)))))"},
      {"[y if y, z]", "(SlicePat [(GuardPat (IdentPat y) if y) , (IdentPat z)])"},
      {"S { a: x if x }",
       "(StructPat (Path (PathSegment S)) {(StructPatField a : (GuardPat "
       "(IdentPat x) if x))})"},
      {"x if x", "error 1:2-1:2: unexpected token"},
      // Never patterns and pinned references.
      {"Some(!)", "(TupleStructPat (Path (PathSegment Some)) ((NeverPat !)))"},
      {"&pin const (a, b)", "(RefPat & pin const (TuplePat ((IdentPat a) , (IdentPat b))))"},
  };
  expect_trees(cases, parse_pattern);
}

}  // namespace
}  // namespace holdfast::syntax
