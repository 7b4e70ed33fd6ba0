/*
 * Parses small Rust blocks and compares the debug tree or error text with a hand-written
 * expectation, to pin down where one statement ends and the next begins. Most checks are table
 * rows: the text or token stream goes through parse_all, which also demands that the tree prints
 * back its input and that its nodes have their declared shapes, and the shortened tree is then
 * compared as a string. Other checks keep the parsed tree and read it through the ast views, so
 * parser and views are tested against each other. Inputs that plain text cannot express, such as
 * macro_rules fragments and very deep nesting, are assembled from tokens before they reach the
 * same parse functions.
 */
#include <gtest/gtest.h>

#include <vector>

#include "parse_test_support.hpp"
#include "syntax/ast/expressions.hpp"
#include "syntax/parse/expressions.hpp"
#include "syntax/parse/items.hpp"
#include "syntax/parse/statements.hpp"

namespace holdfast::syntax {
namespace {

using testing::nest_tokens;
using testing::Source;
using testing::tree_of;
using testing::tree_of_tokens;
using testing::with_fragment;

using Case = testing::TreeCase;
using testing::expect_trees;

// A statement that starts with a block-like expression ends with it: no binary operator,
// call or index continues it, though `.` and `?` do.
TEST(ParseStatements, BlockLikeExpressionsEndStatements) {
  // Positions in the error rows count columns from 0: in `{ a b }` the `b` is at column 4, and
  // that is the token reported because a `;` had to come before it. In the `as` row the `if`
  // statement has already ended at column 16, so `as` at column 18 is tried as the start of a new
  // expression and refused.
  const Case cases[] = {
      {"{ if a {} -1 }",
       "(Block {(ExprStmt (IfExpr if a (Block {}))) (ExprStmt (UnaryExpr - 1))})"},
      {"{ { 1 } - 1 }",
       "(Block {(ExprStmt (BlockExpr (Block {(ExprStmt 1)}))) (ExprStmt (UnaryExpr - 1))})"},
      {"{ match x {} *p = 1; }",
       "(Block {(ExprStmt (MatchExpr match x {})) (ExprStmt (AssignExpr (UnaryExpr * p) = 1) ;)})"},
      {"{ loop {} (a, b) }",
       "(Block {(ExprStmt (LoopExpr loop (Block {}))) (ExprStmt (TupleExpr (a , b)))})"},
      {"{ unsafe { f } [1] }",
       "(Block {(ExprStmt (UnsafeBlockExpr unsafe (Block {(ExprStmt f)}))) (ExprStmt (ArrayExpr "
       "[1]))})"},
      {"{ 'a: while x {} &y }",
       "(Block {(ExprStmt (WhileExpr (Label (Lifetime ' a) :) while x (Block {}))) (ExprStmt "
       "(RefExpr & y))})"},
      {"{ const {} x }", "(Block {(ExprStmt (ConstBlockExpr const (Block {}))) (ExprStmt x)})"},
      {"{ for x in y {} x }",
       "(Block {(ExprStmt (ForExpr for (IdentPat x) in y (Block {}))) (ExprStmt x)})"},
      // In an expression position the same tokens are one expression.
      {"{ x = { 1 } - 1; }",
       "(Block {(ExprStmt (AssignExpr x = (BinaryExpr (BlockExpr (Block {(ExprStmt 1)})) - 1)) "
       ";)})"},
      {"{ (if a { 1 } else { 2 }) - 1 }",
       "(Block {(ExprStmt (BinaryExpr (ParenExpr ((IfExpr if a (Block {(ExprStmt 1)}) else (Block "
       "{(ExprStmt 2)})))) - 1))})"},
      // `.` and `?` continue; after them the expression is an ordinary one.
      {"{ match x {}.f() + 1 }",
       "(Block {(ExprStmt (BinaryExpr (MethodCallExpr (MatchExpr match x {}) . (PathSegment f) ()) "
       "+ "
       "1))})"},
      {"{ if a {} else {}?; }",
       "(Block {(ExprStmt (TryExpr (IfExpr if a (Block {}) else (Block {})) ?) ;)})"},
      {"{ async {} - 1 }",
       "(Block {(ExprStmt (BinaryExpr (AsyncBlockExpr async (Block {})) - 1))})"},
      {"{ a b }", "error 1:4-1:4: expected `;`"},
      {"{ if a {} else {} as u8 }", "error 1:18-1:18: expected an expression, found keyword `as`"},
  };
  // A mismatch in one row does not stop the others, because expect_trees uses EXPECT_EQ and prints
  // the row's text.
  expect_trees(cases, parse_block);
}

// The delimiter decides how a macro call ends. `m!{}` closes its statement at the brace, so `- 1`
// after it is a new statement, while `m!()` and `m![]` need a `;` unless they come last. When an
// operator or method call continues the macro, it turns into a MacroExpr inside an ExprStmt; `.`
// does this even after braces. `x != y` shows that `!` makes a macro call only when it is not part
// of a comparison.
TEST(ParseStatements, MacroStatements) {
  const Case cases[] = {
      {"{ m!{} - 1 }",
       "(Block {(MacroStmt (MacroCall (Path (PathSegment m)) ! {})) (ExprStmt (UnaryExpr - 1))})"},
      {"{ m!(); n![] }",
       "(Block {(MacroStmt (MacroCall (Path (PathSegment m)) ! ()) ;) (MacroStmt (MacroCall (Path "
       "(PathSegment n)) ! []))})"},
      {"{ m!() - 1 }",
       "(Block {(ExprStmt (BinaryExpr (MacroExpr (MacroCall (Path (PathSegment m)) ! ())) - 1))})"},
      {"{ vec![].len() }",
       "(Block {(ExprStmt (MethodCallExpr (MacroExpr (MacroCall (Path (PathSegment vec)) ! [])) . "
       "(PathSegment len) ()))})"},
      {"{ m! {}.f(); }",
       "(Block {(ExprStmt (MethodCallExpr (MacroExpr (MacroCall (Path (PathSegment m)) ! {})) . "
       "(PathSegment f) ()) ;)})"},
      {"{ #[a] std::println!(\"x\"); }",
       "(Block {(MacroStmt (Attribute # [(AttrMeta (Path (PathSegment a)))]) (MacroCall (Path "
       "(PathSegment std) : : (PathSegment println)) ! (\"x\")) ;)})"},
      {"{ x != y }", "(Block {(ExprStmt (BinaryExpr x ! = y))})"},
      {"{ m!() n!() }", "error 1:7-1:7: expected `;`"},
  };
  expect_trees(cases, parse_block);
}

// Running out of tokens inside a group is reported at the group's closing delimiter: `{ let x = 1
// }` has its `}` at column 12, which is where the missing `;` is reported. A `let` needs its `;`
// even as the last statement, unlike an expression.
TEST(ParseStatements, LetAndLetElse) {
  const Case cases[] = {
      {"{ let x; }", "(Block {(LetStmt let (IdentPat x) ;)})"},
      {"{ let x: u8 = 1; }",
       "(Block {(LetStmt let (IdentPat x) : (TypePath (Path (PathSegment u8))) = 1 ;)})"},
      {"{ let Some(x) = y else { return }; }",
       "(Block {(LetStmt let (TupleStructPat (Path (PathSegment Some)) ((IdentPat x))) = y "
       "(LetElse "
       "else (Block {(ExprStmt (ReturnExpr return))})) ;)})"},
      {"{ let (a, b) = t; }",
       "(Block {(LetStmt let (TuplePat ((IdentPat a) , (IdentPat b))) = t ;)})"},
      {"{ #[cfg(x)] let mut v = vec![]; }",
       "(Block {(LetStmt (Attribute # [(AttrMeta (Path (PathSegment cfg)) (AttrArgs (x)))]) let "
       "(IdentPat mut v) = (MacroExpr (MacroCall (Path (PathSegment vec)) ! [])) ;)})"},
      {"{ let A | B = x; }", "(Block {(LetStmt let (OrPat (IdentPat A) | (IdentPat B)) = x ;)})"},
      {"{ let x = 1 }", "error 1:12-1:12: unexpected end of input, expected `;`"},
      {"{ let x = 1 else }", "error 1:17-1:17: unexpected end of input, expected `{`"},
      {"{ let = 1; }", "error 1:6-1:6: expected a pattern"},
  };
  expect_trees(cases, parse_block);

  // This row has every optional part of a `let` at once, so each accessor of the view must pick
  // out its own child and not a neighbour's.
  Source source("{ let Some(x): Option<u8> = y else { return }; }");
  auto block = testing::parse_all(source.tokens(), parse_block);
  ASSERT_TRUE(block.ok());
  // The view is laid over the node of the block's first statement, here the only one.
  ast::LetStmt let(ast::Block(block.value()).statements().first()->syntax());
  EXPECT_EQ(to_string(print(let.pattern())), "Some (x)");
  // The three optional parts are dereferenced just below, so a missing one has to end the test
  // here.
  ASSERT_TRUE(let.ty() && let.init() && let.else_block());
  EXPECT_EQ(to_string(print(let.ty()->syntax())), "Option < u8 >");
  EXPECT_EQ(to_string(print(let.init()->syntax())), "y");
  // What is returned is the block after `else`, braces included, without the `else` keyword.
  EXPECT_EQ(to_string(print(let.else_block()->syntax())), "{return}");
  EXPECT_TRUE(let.attrs().empty());
  // The opposite case: with only a pattern and an attribute present, the accessors for type,
  // initialiser and else block must come back empty rather than find something else.
  Source bare("{ #[a] let x; }");
  auto b = testing::parse_all(bare.tokens(), parse_block);
  ASSERT_TRUE(b.ok());
  ast::LetStmt plain(ast::Block(b.value()).statements().first()->syntax());
  // debug_tree is used directly here, without shorten_atoms; a pattern has no PathExpr or LitExpr
  // to shorten, so the text is the same either way.
  EXPECT_EQ(debug_tree(plain.pattern()), "(IdentPat x)");
  EXPECT_EQ(plain.attrs().size(), 1u);
  EXPECT_FALSE(plain.ty());
  EXPECT_FALSE(plain.init());
  EXPECT_FALSE(plain.else_block());
}

// Keywords such as `const`, `unsafe` and `union` can open an item or an expression, and the token
// after them decides: `const {}` is an expression, `const X` an item, and `union.f()` a method
// call on a variable. Attributes have different owners too. `#![allow(x)]` belongs to the block
// itself, while `#[a]` before `{ x }` ends up inside the BlockExpr and not on the ExprStmt around
// it.
TEST(ParseStatements, ItemsAttributesAndEmptyStatements) {
  const Case cases[] = {
      {"{ #![allow(x)] ; ; }",
       "(Block {(Attribute # ! [(AttrMeta (Path (PathSegment allow)) (AttrArgs (x)))]) (EmptyStmt "
       ";) "
       "(EmptyStmt ;)})"},
      {"{ #[a] { x } }",
       "(Block {(ExprStmt (BlockExpr (Attribute # [(AttrMeta (Path (PathSegment a)))]) (Block "
       "{(ExprStmt x)})))})"},
      {"{ const {} }", "(Block {(ExprStmt (ConstBlockExpr const (Block {})))})"},
      {"{ unsafe {} }", "(Block {(ExprStmt (UnsafeBlockExpr unsafe (Block {})))})"},
      {"{ union.f() }", "(Block {(ExprStmt (MethodCallExpr union . (PathSegment f) ()))})"},
  };
  expect_trees(cases, parse_block);
  // Items are the item grammar's nodes, whatever keyword starts them.
  const struct {
    std::string_view text;
    // Kind expected for the block's one statement. ExprStmt marks the rows whose first keyword
    // could have started an item but did not.
    SyntaxKind kind;
  } items[] = {
      {"{ fn f() {} }", SyntaxKind::Fn},
      {"{ #[cfg(x)] struct S; }", SyntaxKind::Struct},
      {"{ const X: u8 = 1; }", SyntaxKind::Const},
      {"{ const fn f() {} }", SyntaxKind::Fn},
      {"{ unsafe fn f() {} }", SyntaxKind::Fn},
      {"{ unsafe impl S for T {} }", SyntaxKind::Impl},
      {"{ static X: u8 = 1; }", SyntaxKind::Static},
      // A closure after `static` is an expression (unstable coroutines), not a static.
      {"{ static || {}; }", SyntaxKind::ExprStmt},
      {"{ static move |x| x; }", SyntaxKind::ExprStmt},
      {"{ union U { a: u8 } }", SyntaxKind::Union},
      {"{ use a::b; }", SyntaxKind::Use},
      {"{ macro_rules! m { () => {} } }", SyntaxKind::MacroRules},
      {"{ pub(crate) enum E {} }", SyntaxKind::Enum},
      {"{ extern \"C\" { fn f(); } }", SyntaxKind::ExternBlock},
  };
  // Only the kind of the statement is compared; the inner shape of the nodes is still checked by
  // parse_all.
  for (const auto& item : items) {
    Source source(item.text);
    auto block = testing::parse_all(source.tokens(), parse_block);
    // The error is only evaluated when the assertion fails, so reading block.error() in the
    // message is fine for rows that parse.
    ASSERT_TRUE(block.ok()) << item.text << ": " << source.describe(block.error());
    auto stmts = ast::Block(block.value()).statements();
    // A count of one proves that the item took all its tokens, for instance that `unsafe` was not
    // split from the `fn` after it.
    ASSERT_EQ(stmts.size(), 1u) << item.text;
    // Comparing names instead of enum values lets a failure say which kind was built.
    EXPECT_EQ(kind_name(stmts.first()->kind()), kind_name(item.kind)) << item.text;
  }
}

// The inner attribute must not count as a statement: the block has four parts, but the statement
// list holds only `let`, `f(x);` and `x + 1`.
TEST(ParseStatements, TailAndStatementViews) {
  Source source("{ #![a] let x = 1; f(x); x + 1 }");
  auto block = testing::parse_all(source.tokens(), parse_block);
  ASSERT_TRUE(block.ok());
  ast::Block b(block.value());
  EXPECT_EQ(b.inner_attrs().size(), 1u);
  // The statements are copied into a vector because the range's iterators lack the standard traits
  // and the checks below need indexing.
  std::vector<ast::Stmt> stmts = testing::collect(b.statements());
  ASSERT_EQ(stmts.size(), 3u);
  EXPECT_TRUE(ast::ExprStmt(stmts[1].syntax()).has_semicolon());
  // expr() leaves out the `;`, which is visible only through has_semicolon().
  EXPECT_EQ(to_string(print(ast::ExprStmt(stmts[1].syntax()).expr().syntax())), "f (x)");
  ASSERT_TRUE(b.tail());
  // Addresses are compared, so the tail has to be the very node that is last in the statement
  // list, not an equal one found elsewhere.
  EXPECT_EQ(&b.tail()->syntax(), &stmts[2].syntax());
  ast::ExprStmt tail(b.tail()->syntax());
  EXPECT_FALSE(tail.has_semicolon());
  EXPECT_EQ(to_string(print(tail.expr().syntax())), "x + 1");

  // A block-like statement at the end is the block's value too, an expression or macro
  // statement with `;` is not.
  const struct {
    std::string_view text;
    // Whether the block has a value. It depends on the last statement alone: `{ 1; 2 }` has one,
    // while a trailing item, a trailing `let`, a final `;` or an empty block gives none.
    bool tail;
  } tails[] = {
      {"{ f(); }", false},  {"{ if a {} }", true},     {"{}", false},      {"{ m!{} }", true},
      {"{ m!(); }", false}, {"{ let x = 1; }", false}, {"{ 1; 2 }", true}, {"{ fn f() {} }", false},
  };
  for (const auto& row : tails) {
    Source s(row.text);
    auto parsed = testing::parse_all(s.tokens(), parse_block);
    ASSERT_TRUE(parsed.ok()) << row.text;
    // has_value() keeps this a comparison of two bools, so an absent tail is an ordinary result
    // and nothing is dereferenced.
    EXPECT_EQ(ast::Block(parsed.value()).tail().has_value(), row.tail) << row.text;
  }
  // Two macros in a row separate correctly only because the first uses braces; with `m!()` in its
  // place the parser would ask for a `;` before `n`.
  Source mac("{ #[a] m!{} n!(); }");
  auto m = testing::parse_all(mac.tokens(), parse_block);
  ASSERT_TRUE(m.ok());
  std::vector<ast::Stmt> macros = testing::collect(ast::Block(m.value()).statements());
  ASSERT_EQ(macros.size(), 2u);
  ast::MacroStmt braces(macros[0].syntax());
  EXPECT_EQ(to_string(print(braces.call().syntax())), "m ! {}");
  // The attribute is attached to the macro statement, so it is read from the statement view and
  // not from the call.
  EXPECT_EQ(braces.attrs().size(), 1u);
  EXPECT_FALSE(braces.has_semicolon());
  ast::MacroStmt parens(macros[1].syntax());
  // Reaching the path through call() checks that the second view starts at `n` and took nothing
  // over from the first macro.
  EXPECT_TRUE(parens.call().path().is_ident("n"));
  EXPECT_TRUE(parens.has_semicolon());
}

// A fragment group brings a complete statement without its `;`. Therefore `let x = 1` is accepted
// inside a group even when no `;` follows, although the bare text `{ let x = 1 }` is an error. An
// expression fragment becomes a NoneGroupExpr inside an ordinary ExprStmt, and a `let` fragment
// becomes a NoneGroupStmt.
TEST(ParseStatements, NoneDelimitedStatementFragments) {
  // Puts the fragment in first and the braces on afterwards, so `index` counts the tokens inside
  // the block: in `let p { a } = s;` index 1 is `p`.
  auto block_with = [](std::string_view inner_text, std::size_t index, std::string_view fragment) {
    TokenStream tokens = with_fragment(inner_text, index, fragment);
    // The outer group is made by hand with a call-site span, so it has no line or column of its
    // own.
    return TokenStream{TokenTree::group(Delimiter::Brace, std::move(tokens), Span::call_site())};
  };
  const struct {
    std::string_view text;
    // Position of the placeholder token to replace, counted at the top level, where a whole
    // bracketed group is one token.
    std::size_t index;
    std::string_view fragment;
    // In the expected trees « and » enclose what came out of a none-delimited group, which keeps
    // them apart from written parentheses.
    std::string_view tree;
  } fragments[] = {
      // `$s; x` with `$s` = `let x = 1`: the `;` is outside the group.
      {"s; x", 0, "let x = 1",
       "(Block {(NoneGroupStmt «(LetStmt let (IdentPat x) = 1)» ;) (ExprStmt x)})"},
      {"s", 0, "#[a] let x = 1",
       "(Block {(NoneGroupStmt «(LetStmt (Attribute # [(AttrMeta (Path (PathSegment a)))]) let "
       "(IdentPat x) = 1)»)})"},
      {"s; x", 0, "f()", "(Block {(ExprStmt (NoneGroupExpr «(CallExpr f ())») ;) (ExprStmt x)})"},
      // An `$i:item` group is the item grammar's.
      {"s x", 0, "fn f() {}",
       "(Block {(ItemGroup «(Fn (Visibility) fn (Name f) (Generics) () (WhereClause) (Block {}))») "
       "(ExprStmt x)})"},
      {"s; x", 0, "let x", "(Block {(NoneGroupStmt «(LetStmt let (IdentPat x))» ;) (ExprStmt x)})"},
      // A `$p:path` fragment before a pattern's fields or a longer path.
      {"let p { a } = s;", 1, "m::S",
       "(Block {(LetStmt let (StructPat (Path «(Path (PathSegment m) : : (PathSegment S))») "
       "{(StructPatField (IdentPat a))}) = s ;)})"},
      {"let p { a } = s;", 1, "S<T>",
       "(Block {(LetStmt let (StructPat (Path «(Path (PathSegment S (GenericArgs < (TypePath (Path "
       "(PathSegment T))) >)))») {(StructPatField (IdentPat a))}) = s ;)})"},
      {"let p(a) = s;", 1, "S",
       "(Block {(LetStmt let (TupleStructPat (Path «(Path (PathSegment S))») ((IdentPat a))) = s "
       ";)})"},
      {"let p::X = s;", 1, "E",
       "(Block {(LetStmt let (PathPat (Path «(Path (PathSegment E))» : : (PathSegment X))) = s "
       ";)})"},
      {"if let p { a } = s {}", 2, "S",
       "(Block {(ExprStmt (IfExpr if (LetExpr let (StructPat (Path «(Path (PathSegment S))») "
       "{(StructPatField (IdentPat a))}) = s) (Block {})))})"},
  };
  for (const auto& f : fragments) {
    // Naming the fragment in the message matters because several rows share the same surrounding
    // text.
    EXPECT_EQ(tree_of_tokens(block_with(f.text, f.index, f.fragment), parse_block), f.tree)
        << f.fragment;
  }
}

// An item fragment forwarded through more than one macro arrives as nested groups, after
// attributes too (as the pinned-drop rewrite writes `#[allow(..)] $method`): still an item.
TEST(ParseStatements, NestedItemFragmentsAfterAttributes) {
  // Depth 1 is a plain `$i:item`; the larger values stand for repeated forwarding, and 40 makes
  // sure that the lookahead does not stop after a few layers.
  for (std::size_t depth : {1u, 2u, 3u, 40u}) {
    TokenStream inner = testing::lex("fn f() {}");
    for (std::size_t i = 0; i < depth; ++i) {
      // The stream is moved into the new group and then assigned afresh, so each pass adds exactly
      // one layer around `fn f() {}`.
      inner = TokenStream{TokenTree::group(Delimiter::None, std::move(inner), Span::call_site())};
    }
    // Lexes to two tokens, `#` and a bracket group, so at depth 1 the finished body is `#[a] «fn
    // f() {}» x`.
    TokenStream body = testing::lex("#[a]");
    body.insert(body.end(), inner.begin(), inner.end());
    // Held in a variable because both iterators passed to insert must come from the same stream.
    const TokenStream extra = testing::lex("x");
    body.insert(body.end(), extra.begin(), extra.end());
    const std::string tree = tree_of_tokens(
        TokenStream{TokenTree::group(Delimiter::Brace, std::move(body), Span::call_site())},
        parse_block);
    // The function is searched for as a substring, so the check does not depend on the nodes that
    // wrap it at each depth.
    EXPECT_NE(tree.find("(Fn (Visibility) fn (Name f)"), std::string::npos) << depth << tree;
    // An expression node holding a group, such as `NoneGroupExpr «`, would mean the item had been
    // taken for an expression.
    EXPECT_EQ(tree.find("Expr «"), std::string::npos) << depth << tree;
    // `x` has to remain a statement of its own, which shows that the item ended with its group.
    EXPECT_NE(tree.find("(ExprStmt x)"), std::string::npos) << depth << tree;
  }
}

// A labeled loop or block is block-like whether its label is written or a `$lt:lifetime`
// fragment: it ends its statement. A field access split over a float literal does not.
TEST(ParseStatements, LifetimeFragmentLabelsAndSplitFieldAccess) {
  // In `x.0. 0` the lexer delivers `0.` as one float literal followed by `0`, and the parser turns
  // them into two nested field accesses. With `y` after it the statement is unfinished, because a
  // field access is not block-like and needs its `;`.
  const Case cases[] = {
      {"{ NONE('a): loop { break NONE('a); } x.0. 0 }",
       "(Block {(ExprStmt (LoopExpr (Label $a :) loop (Block {(ExprStmt (BreakExpr break $a) "
       ";)}))) "
       "(ExprStmt (FieldExpr (FieldExpr x . 0.) 0))})"},
      {"{ NONE('a): {} *x }",
       "(Block {(ExprStmt (BlockExpr (Label $a :) (Block {}))) (ExprStmt (UnaryExpr * x))})"},
      {"{ x.0. 0; let y = x.0. 1; }",
       "(Block {(ExprStmt (FieldExpr (FieldExpr x . 0.) 0) ;) (LetStmt let (IdentPat y) = "
       "(FieldExpr (FieldExpr x . 0.) 1) ;)})"},
      {"{ x.0. 0 y }", "error expected `;`"},
  };
  // The `$a` in the rows is expanded before comparing, and errors are shown without positions.
  testing::expect_fragment_trees(cases, parse_block);
}

// A `$b:block` fragment stands wherever a block does; what is inside it is a whole block.
TEST(ParseStatements, BlockFragmentsAreBlocks) {
  // The last two rows set the limits of this rule: the group must hold one block and nothing after
  // it, and parentheses in the group do not pass for braces.
  const struct {
    // Stored as tokens and not as text, since a none-delimited group cannot be written in Rust
    // source.
    TokenStream tokens;
    // Entry point for the row, because a function body, an expression and a statement are reached
    // through different parsers.
    Result<Syntax> (*parse)(Parser&);
    std::string_view tree;
  } cases[] = {
      {with_fragment("fn f() x", 3, "{ 1 }"), parse_item,
       "(Fn (Visibility) fn (Name f) (Generics) () (WhereClause) (Block «(Block {(ExprStmt "
       "1)})»))"},
      {with_fragment("if a x", 2, "{ 1 }"), parse_expr,
       "(IfExpr if a (Block «(Block {(ExprStmt 1)})»))"},
      {with_fragment("while a x", 2, "{}"), parse_expr, "(WhileExpr while a (Block «(Block {})»))"},
      {with_fragment("loop x", 1, "{}"), parse_expr, "(LoopExpr loop (Block «(Block {})»))"},
      {with_fragment("unsafe x", 1, "{}"), parse_expr,
       "(UnsafeBlockExpr unsafe (Block «(Block {})»))"},
      {with_fragment("const x", 1, "{}"), parse_expr,
       "(ConstBlockExpr const (Block «(Block {})»))"},
      {with_fragment("async move x", 2, "{}"), parse_expr,
       "(AsyncBlockExpr async move (Block «(Block {})»))"},
      {with_fragment("|| -> u8 x", 5, "{ 1 }"), parse_expr,
       "(ClosureExpr (ClosureParams | |) (ReturnType - > (TypePath (Path (PathSegment u8)))) "
       "(BlockExpr (Block «(Block {(ExprStmt 1)})»)))"},
      {with_fragment("unsafe x", 1, "{ 1 }"), parse_stmt,
       "(ExprStmt (UnsafeBlockExpr unsafe (Block «(Block {(ExprStmt 1)})»)))"},
      {with_fragment("fn f() x", 3, "{} 2"), parse_item, "error unexpected token"},
      {with_fragment("fn f() x", 3, "(1)"), parse_item, "error expected `{`"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(tree_of_tokens(c.tokens, c.parse), c.tree) << to_string(c.tokens);
  }

  // The block view sees through the group.
  auto r = testing::parse_all(with_fragment("if a x", 2, "{ #![a] f(); 2 }"), parse_expr);
  ASSERT_TRUE(r.ok());
  // block() returns a view of the inner block, so the attribute, the statements and the tail are
  // found as if `{ #![a] f(); 2 }` had been written in place.
  ast::Block block = ast::IfExpr(r.value()).block();
  EXPECT_EQ(block.inner_attrs().size(), 1u);
  ASSERT_EQ(block.statements().size(), 2u);
  ASSERT_TRUE(block.tail());
  EXPECT_EQ(to_string(print(block.tail()->syntax())), "2");
}

TEST(ParseStatements, NestingLimit) {
  // The ways a block can contain another one: directly, through an initialiser, an `if` body,
  // after another statement, and through a function body.
  for (std::string_view level :
       {"{ HOLE }", "{ let x = HOLE; }", "{ if x HOLE }", "{ x; HOLE }", "{ fn f() HOLE }"}) {
    // 250 levels stay below the limit with room to spare, since the `{}` in the middle is a block
    // of its own and adds to the depth.
    EXPECT_EQ(tree_of_tokens(nest_tokens(level, "{}", 250), parse_block).find("error"),
              std::string::npos)
        << level;
    // Searching for part of the message tells the depth refusal apart from an ordinary syntax
    // error.
    EXPECT_NE(tree_of_tokens(nest_tokens(level, "{}", 300), parse_block).find("too deeply"),
              std::string::npos)
        << level;
  }
  // A block is one level: exactly 256 of them are accepted.
  EXPECT_EQ(tree_of_tokens(nest_tokens("{ HOLE }", "x", 256), parse_block).find("error"),
            std::string::npos);
  // One level more must fail, which fixes the boundary from both sides.
  EXPECT_NE(tree_of_tokens(nest_tokens("{ HOLE }", "x", 257), parse_block).find("too deeply"),
            std::string::npos);
}

}  // namespace
}  // namespace holdfast::syntax
