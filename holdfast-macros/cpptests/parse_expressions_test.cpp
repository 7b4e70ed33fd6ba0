/*
 * Checks the expression parser by comparing source texts with the exact printed form of the syntax
 * tree, or of the error, that each must yield. The table tests pass their rows and an entry point,
 * parse_expr or parse_block, to shared helpers, so one row pins precedence, node kinds and token
 * order together. The view tests parse a text with parse_all, assert success, and then wrap the
 * resulting node in typed ast views to read its operands, labels and bodies. A few tests generate
 * their input by repetition, to separate real nesting, which is limited, from long chains, which
 * are not. No state passes from one test to the next.
 */
#include <gtest/gtest.h>

#include <vector>

#include "parse_test_support.hpp"
#include "syntax/ast/common.hpp"
#include "syntax/ast/expressions.hpp"
#include "syntax/parse/expressions.hpp"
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

// Grouping is the whole subject here. A parenthesis in the expected string opens a node, with its
// kind first and its children after it in source order. So `a + b * c` must come back with the
// product as the right child of the sum, while `a - b - c` must have the first subtraction as the
// left child of the second.
TEST(ParseExpressions, BinaryPrecedenceAndAssociativity) {
  // Operators print one punctuation character at a time, so `<<=` shows as `< < =`, and a plain
  // name or literal prints bare, without a node kind. Two groupings differ from C: `a == b | c`
  // compares `a` with `b | c`, and `a ^ b & c == d` finishes its whole left side before `==`.
  // Spacing matters in `a & &b`, which is a bitwise and with a reference, whereas `a&&b` is a
  // logical and.
  const Case cases[] = {
      {"a + b * c", "(BinaryExpr a + (BinaryExpr b * c))"},
      {"a * b + c", "(BinaryExpr (BinaryExpr a * b) + c)"},
      {"a - b - c", "(BinaryExpr (BinaryExpr a - b) - c)"},
      {"a / b % c", "(BinaryExpr (BinaryExpr a / b) % c)"},
      {"a << b + c", "(BinaryExpr a < < (BinaryExpr b + c))"},
      {"a >> b << c", "(BinaryExpr (BinaryExpr a > > b) < < c)"},
      {"a & b ^ c | d", "(BinaryExpr (BinaryExpr (BinaryExpr a & b) ^ c) | d)"},
      {"a | b ^ c & d", "(BinaryExpr a | (BinaryExpr b ^ (BinaryExpr c & d)))"},
      {"a == b | c", "(BinaryExpr a = = (BinaryExpr b | c))"},
      {"a < b && c >= d", "(BinaryExpr (BinaryExpr a < b) & & (BinaryExpr c > = d))"},
      {"a || b && c", "(BinaryExpr a | | (BinaryExpr b & & c))"},
      {"a && b || c && d", "(BinaryExpr (BinaryExpr a & & b) | | (BinaryExpr c & & d))"},
      {"a != b", "(BinaryExpr a ! = b)"},
      {"a = b = c", "(AssignExpr a = (AssignExpr b = c))"},
      {"a += b -= c", "(CompoundAssignExpr a + = (CompoundAssignExpr b - = c))"},
      {"a <<= b >>= 1", "(CompoundAssignExpr a < < = (CompoundAssignExpr b > > = 1))"},
      {"a = b || c", "(AssignExpr a = (BinaryExpr b | | c))"},
      {"a & &b", "(BinaryExpr a & (RefExpr & b))"},
      {"a&&b", "(BinaryExpr a & & b)"},
      {"a - -1", "(BinaryExpr a - (UnaryExpr - 1))"},
      {"a * (b + c)", "(BinaryExpr a * (ParenExpr ((BinaryExpr b + c))))"},
      {"a % b * c / d", "(BinaryExpr (BinaryExpr (BinaryExpr a % b) * c) / d)"},
      {"a & b << c", "(BinaryExpr a & (BinaryExpr b < < c))"},
      {"a ^ b & c == d", "(BinaryExpr (BinaryExpr a ^ (BinaryExpr b & c)) = = d)"},
      {"x = y += z", "(AssignExpr x = (CompoundAssignExpr y + = z))"},
      // A closure body takes everything after it; a closure is an operand on the right.
      {"|x| x || y",
       "(ClosureExpr (ClosureParams | (ClosureParam (IdentPat x)) |) (BinaryExpr x | | y))"},
      {"a || |x| x",
       "(BinaryExpr a | | (ClosureExpr (ClosureParams | (ClosureParam (IdentPat x)) |) x))"},
  };
  expect_trees(cases, parse_expr);
}

// The comparison operators share one precedence level and have no associativity, so mixing two
// different ones, as in `a == b != c`, is refused just like repeating one.
TEST(ParseExpressions, ComparisonsDoNotChain) {
  // The error points at the operator that would extend the chain, not at the start of the
  // expression. Lines count from 1 and columns from 0: in `a < b < c` the second `<` stands at
  // column 6, hence 1:6. In the last row `&&` ends the first comparison, so the second one starts
  // afresh and both are accepted.
  const Case cases[] = {
      {"a < b < c", "error 1:6-1:6: comparison operators cannot be chained"},
      {"a == b != c", "error 1:7-1:7: comparison operators cannot be chained"},
      {"a <= b > c", "error 1:7-1:7: comparison operators cannot be chained"},
      {"a < b && b < c", "(BinaryExpr (BinaryExpr a < b) & & (BinaryExpr b < c))"},
  };
  expect_trees(cases, parse_expr);
}

// Four levels meet here: postfix forms bind tightest, then prefix operators, then `as`, then the
// binary operators. `-a.b as u8 + c` passes through all of them: the field access is negated, the
// result is cast, and the cast becomes the left operand of the sum.
TEST(ParseExpressions, PrefixPostfixAndCasts) {
  // `raw` is special only when `const` or `mut` follows, so `&raw` alone borrows a variable of
  // that name. `x.0.1` yields one TupleIndexChainExpr because `0.1` arrives as a single literal,
  // and in `x.0.1.2` the third index wraps that chain in an ordinary FieldExpr. After a cast, `>`
  // can compare because it cannot open generic arguments, while `<` is taken as their start.
  const Case cases[] = {
      {"-1", "(UnaryExpr - 1)"},
      {"-a * b", "(BinaryExpr (UnaryExpr - a) * b)"},
      {"-a.b()", "(UnaryExpr - (MethodCallExpr a . (PathSegment b) ()))"},
      {"!a?", "(UnaryExpr ! (TryExpr a ?))"},
      {"*a[0]", "(UnaryExpr * (IndexExpr a [0]))"},
      {"&mut *x", "(RefExpr & mut (UnaryExpr * x))"},
      {"&&x", "(RefExpr & (RefExpr & x))"},
      {"&raw const x", "(RefExpr & raw const x)"},
      {"&raw mut x", "(RefExpr & raw mut x)"},
      {"&raw", "(RefExpr & raw)"},
      {"box x", "(BoxExpr box x)"},
      {"x as u8 as i32",
       "(CastExpr (CastExpr x as (TypePath (Path (PathSegment u8)))) as (TypePath (Path "
       "(PathSegment i32))))"},
      {"-x as u8", "(CastExpr (UnaryExpr - x) as (TypePath (Path (PathSegment u8))))"},
      {"*x as u8", "(CastExpr (UnaryExpr * x) as (TypePath (Path (PathSegment u8))))"},
      {"-a.b as u8 + c",
       "(BinaryExpr (CastExpr (UnaryExpr - (FieldExpr a . b)) as (TypePath (Path (PathSegment "
       "u8)))) + c)"},
      {"a * b as u8", "(BinaryExpr a * (CastExpr b as (TypePath (Path (PathSegment u8)))))"},
      // As in rustc, `<` after a cast's type starts generic arguments.
      {"x as u8 < y", "error call site-call site: unexpected end of input, expected `,` or `>`"},
      {"!x.f()?", "(UnaryExpr ! (TryExpr (MethodCallExpr x . (PathSegment f) ()) ?))"},
      {"-x.0", "(UnaryExpr - (FieldExpr x . 0))"},
      {"a + b as u8", "(BinaryExpr a + (CastExpr b as (TypePath (Path (PathSegment u8)))))"},
      {"x as u8 > y", "(BinaryExpr (CastExpr x as (TypePath (Path (PathSegment u8)))) > y)"},
      {"&x as *const u8",
       "(CastExpr (RefExpr & x) as (TypePtr * const (TypePath (Path (PathSegment u8)))))"},
      {"x.await?", "(TryExpr (AwaitExpr x . await) ?)"},
      {"a.b.c()", "(MethodCallExpr (FieldExpr a . b) . (PathSegment c) ())"},
      {"f(a, b)[0]", "(IndexExpr (CallExpr f (a , b)) [0])"},
      {"f()()", "(CallExpr (CallExpr f ()) ())"},
      {"x.0", "(FieldExpr x . 0)"},
      {"x.0.1", "(TupleIndexChainExpr x . 0.1)"},
      {"x.0.1.2", "(FieldExpr (TupleIndexChainExpr x . 0.1) . 2)"},
      {"x.r#type", "(FieldExpr x . r#type)"},
      {"x.f::<T>(1)",
       "(MethodCallExpr x . (PathSegment f (GenericArgs : : < (TypePath (Path (PathSegment "
       "T))) >)) (1))"},
      {"1.0.max(2.0)", "(MethodCallExpr 1.0 . (PathSegment max) (2.0))"},
  };
  expect_trees(cases, parse_expr);
}

// Either end of `..` may be missing, and ranges do not associate. The parser stops after one range
// and leaves a second `..` unread, which is then reported as an unexpected token: in `a..b..c`
// that is the dot at column 4.
TEST(ParseExpressions, Ranges) {
  // Whether an end follows `..` depends on the next token: a closing delimiter or the end of the
  // input leaves it open, as in `(a..)` and `x = ..`. `..=` has no such choice, so `f(a..=, b)`
  // fails at the comma in column 6. The mixed rows fix the level from both sides: `a || b..c`
  // takes the whole `||` as its start, while the range in `x = a..b` is the assigned value.
  const Case cases[] = {
      {"a..b", "(RangeExpr a . . b)"},
      {"a..", "(RangeExpr a . .)"},
      {"..b", "(RangeExpr . . b)"},
      {"..", "(RangeExpr . .)"},
      {"a..=b", "(RangeExpr a . . = b)"},
      {"..=b", "(RangeExpr . . = b)"},
      {"a + 1..b * 2", "(RangeExpr (BinaryExpr a + 1) . . (BinaryExpr b * 2))"},
      {"a || b..c", "(RangeExpr (BinaryExpr a | | b) . . c)"},
      {"x = a..b", "(AssignExpr x = (RangeExpr a . . b))"},
      {"x = ..", "(AssignExpr x = (RangeExpr . .))"},
      {"f(..)", "(CallExpr f ((RangeExpr . .)))"},
      {"(a..)", "(ParenExpr ((RangeExpr a . .)))"},
      {"a..b..c", "error 1:4-1:4: unexpected token"},
      {"..a..b", "error 1:3-1:3: unexpected token"},
      {"a...b", "error 1:1-1:1: unexpected token"},
      // An inclusive range needs its end, as in rustc.
      {"a..=", "error call site-call site: unexpected end of input, expected an expression"},
      {"(..=)", "error 1:4-1:4: unexpected end of input, expected an expression"},
      {"f(a..=, b)", "error 1:6-1:6: expected an expression"},
      {"x..=y..", "error 1:5-1:5: unexpected token"},
      // `..` binds more loosely than comparisons and casts, more tightly than `=` and closures.
      {"a == b..c", "(RangeExpr (BinaryExpr a = = b) . . c)"},
      {"a..b == c", "(RangeExpr a . . (BinaryExpr b = = c))"},
      {"&mut a..b", "(RangeExpr (RefExpr & mut a) . . b)"},
      {"a..b as u8", "(RangeExpr a . . (CastExpr b as (TypePath (Path (PathSegment u8)))))"},
      {"|x| x..y",
       "(ClosureExpr (ClosureParams | (ClosureParam (IdentPat x)) |) (RangeExpr x . . y))"},
  };
  expect_trees(cases, parse_expr);
}

// Operands that need no operator around them. Several begin with the same token and are told apart
// only by what comes later, such as a comma, a semicolon or a brace, so the near pairs in this
// table matter more than the single rows.
TEST(ParseExpressions, Atoms) {
  // A comma makes the tuple: `(a)` is a ParenExpr and `(a,)` a TupleExpr. In brackets a `;` turns
  // the list into a repeat expression. An attribute belongs to the nearest operand, so in `#[a] x
  // + y` it sits on `x` and not on the sum. There `x` prints as a full PathExpr instead of a bare
  // name, since the attribute needs a node to hold it. `S { .. }` parses with a base that has no
  // expression.
  const Case cases[] = {
      {"()", "(TupleExpr ())"},
      {"(a,)", "(TupleExpr (a ,))"},
      {"(a, b)", "(TupleExpr (a , b))"},
      {"(a)", "(ParenExpr (a))"},
      {"[]", "(ArrayExpr [])"},
      {"[1, 2,]", "(ArrayExpr [1 , 2 ,])"},
      {"[0; n]", "(ArrayRepeatExpr [0 ; n])"},
      {"true", "true"},
      {"_", "(UnderscoreExpr _)"},
      {"b'x'", "b'x'"},
      {"self.x", "(FieldExpr self . x)"},
      {"a::b::<T>::c",
       "(PathExpr (Path (PathSegment a) : : (PathSegment b (GenericArgs : : < (TypePath "
       "(Path (PathSegment T))) >)) : : (PathSegment c)))"},
      {"<T as Tr>::f()",
       "(CallExpr (PathExpr (Path (QSelf < (TypePath (Path (PathSegment T))) as (Path "
       "(PathSegment Tr)) >) : : (PathSegment f))) ())"},
      {"m!(a) + 1", "(BinaryExpr (MacroExpr (MacroCall (Path (PathSegment m)) ! (a))) + 1)"},
      {"S { a, b: 1, ..base }",
       "(StructExpr (Path (PathSegment S)) {(StructExprField a) , (StructExprField b : 1) , "
       "(StructBase . . base)})"},
      {"S { 0: x, }", "(StructExpr (Path (PathSegment S)) {(StructExprField 0 : x) ,})"},
      {"S { .. }", "(StructExpr (Path (PathSegment S)) {(StructBase . .)})"},
      {"S { #[cfg(x)] a }",
       "(StructExpr (Path (PathSegment S)) {(StructExprField (Attribute # [(AttrMeta (Path "
       "(PathSegment cfg)) (AttrArgs (x)))]) a)})"},
      {"Self { a }", "(StructExpr (Path (PathSegment Self)) {(StructExprField a)})"},
      {"builtin # offset_of(S, f)", "(BuiltinExpr builtin # offset_of (S , f))"},
      {"#[a] x + y",
       "(BinaryExpr (PathExpr (Attribute # [(AttrMeta (Path (PathSegment a)))]) (Path "
       "(PathSegment x))) + y)"},
      {"unsafe { x }", "(UnsafeBlockExpr unsafe (Block {(ExprStmt x)}))"},
      {"const { 1 }", "(ConstBlockExpr const (Block {(ExprStmt 1)}))"},
      {"async move {}", "(AsyncBlockExpr async move (Block {}))"},
      {"try { x? }", "(TryBlockExpr try (Block {(ExprStmt (TryExpr x ?))}))"},
      {"'a: { break 'a 1 }",
       "(BlockExpr (Label (Lifetime ' a) :) (Block {(ExprStmt (BreakExpr break (Lifetime ' "
       "a) 1))}))"},
  };
  expect_trees(cases, parse_expr);
}

// Closures and jumps share one trait: what follows them is taken as far as it goes, so `return a +
// b` returns the sum and `|x| x + 1` has the whole sum as its body.
TEST(ParseExpressions, ClosuresAndJumps) {
  // An empty parameter list is written `||`, the same characters as logical or, and it opens a
  // closure because it stands where an operand is expected. A closure with a return type must have
  // a block as its body, so `|x| -> u8 x` fails at column 10, where `x` stands in place of `{`.
  // The value of a jump is optional and is left out when a comma or the end of the group or input
  // follows, as in `(break, continue)` and `(do yeet)`.
  const Case cases[] = {
      {"|x| x + 1",
       "(ClosureExpr (ClosureParams | (ClosureParam (IdentPat x)) |) (BinaryExpr x + 1))"},
      {"|| ()", "(ClosureExpr (ClosureParams | |) (TupleExpr ()))"},
      {"move |a, (b, c)| a",
       "(ClosureExpr move (ClosureParams | (ClosureParam (IdentPat a)) , (ClosureParam "
       "(TuplePat ((IdentPat b) , (IdentPat c)))) |) a)"},
      {"|x: u8| -> u8 { x }",
       "(ClosureExpr (ClosureParams | (ClosureParam (IdentPat x) : (TypePath (Path "
       "(PathSegment u8)))) |) (ReturnType - > (TypePath (Path (PathSegment u8)))) "
       "(BlockExpr (Block {(ExprStmt x)})))"},
      {"async move |x| x",
       "(ClosureExpr async move (ClosureParams | (ClosureParam (IdentPat x)) |) x)"},
      {"static || 1", "(ClosureExpr static (ClosureParams | |) 1)"},
      {"for<'a> |x: &'a u8| x",
       "(ClosureExpr (ForLifetimes for (Generics < (LifetimeParam (Lifetime ' a)) >)) "
       "(ClosureParams | (ClosureParam (IdentPat x) : (TypeReference & (Lifetime ' a) "
       "(TypePath (Path (PathSegment u8))))) |) x)"},
      {"|&x| x", "(ClosureExpr (ClosureParams | (ClosureParam (RefPat & (IdentPat x))) |) x)"},
      {"x = |a| a = 1",
       "(AssignExpr x = (ClosureExpr (ClosureParams | (ClosureParam (IdentPat a)) |) "
       "(AssignExpr a = 1)))"},
      {"|x| -> u8 x", "error 1:10-1:10: expected `{`"},
      {"return", "(ReturnExpr return)"},
      {"return a + b", "(ReturnExpr return (BinaryExpr a + b))"},
      {"break 'a x", "(BreakExpr break (Lifetime ' a) x)"},
      {"continue 'a", "(ContinueExpr continue (Lifetime ' a))"},
      {"(break, continue)", "(TupleExpr ((BreakExpr break) , (ContinueExpr continue)))"},
      {"yield 1", "(YieldExpr yield 1)"},
      {"become f(x)", "(BecomeExpr become (CallExpr f (x)))"},
      {"do yeet 1", "(YeetExpr do yeet 1)"},
      {"(do yeet)", "(ParenExpr ((YeetExpr do yeet)))"},
  };
  expect_trees(cases, parse_expr);
}

// Where a struct literal cannot start, `S {` is `S` followed by a block.
TEST(ParseExpressions, ConditionsExcludeStructLiterals) {
  // Trace `if S { a: 1 }.f() {}`: the condition ends at `S`, `{ a: 1 }` is read as the body, `a`
  // becomes a statement, and the `:` at column 8 cannot follow it. The restriction is lifted
  // inside parentheses, call arguments and match arms, which is why the closure in
  // `v.iter().map(|x| S { x })` may build a struct within a `for` header. It also reaches open
  // ranges: in `for i in 0.. {}` the braces are the loop body, not the end of the range.
  const Case cases[] = {
      {"if x {}", "(IfExpr if x (Block {}))"},
      {"while S {}", "(WhileExpr while S (Block {}))"},
      {"match s {}", "(MatchExpr match s {})"},
      {"for x in y {}", "(ForExpr for (IdentPat x) in y (Block {}))"},
      {"if x == S {}", "(IfExpr if (BinaryExpr x = = S) (Block {}))"},
      {"if S { a: 1 }.f() {}",
       "error 1:8-1:8: expected `;`"},  // as in rustc: the block ends at `}`
      {"if (S { a: 1 }) {}",
       "(IfExpr if (ParenExpr ((StructExpr (Path (PathSegment S)) {(StructExprField a : "
       "1)}))) (Block {}))"},
      {"if f(S {}) {}",
       "(IfExpr if (CallExpr f ((StructExpr (Path (PathSegment S)) {}))) (Block {}))"},
      // A guard is no condition: a struct literal may start it.
      {"match x { _ if S {} == y => 1 }",
       "(MatchExpr match x {(MatchArm (WildcardPat _) (MatchGuard if (BinaryExpr (StructExpr "
       "(Path (PathSegment S)) {}) = = y)) = > 1)})"},
      {"match S { _ => S {} }",
       "(MatchExpr match S {(MatchArm (WildcardPat _) = > (StructExpr (Path (PathSegment S)) "
       "{}))})"},
      {"while x < N {}", "(WhileExpr while (BinaryExpr x < N) (Block {}))"},
      {"for i in 0..n {}", "(ForExpr for (IdentPat i) in (RangeExpr 0 . . n) (Block {}))"},
      {"for i in 0.. {}", "(ForExpr for (IdentPat i) in (RangeExpr 0 . .) (Block {}))"},
      {"for x in v.iter().map(|x| S { x }) {}",
       "(ForExpr for (IdentPat x) in (MethodCallExpr (MethodCallExpr v . (PathSegment iter) "
       "()) . (PathSegment map) ((ClosureExpr (ClosureParams | (ClosureParam (IdentPat x)) "
       "|) (StructExpr (Path (PathSegment S)) {(StructExprField x)})))) (Block {}))"},
      {"if let S { a } = s {}",
       "(IfExpr if (LetExpr let (StructPat (Path (PathSegment S)) {(StructPatField "
       "(IdentPat a))}) = s) (Block {}))"},
  };
  expect_trees(cases, parse_expr);
}

// In a condition `let` is an operand that `&&` can join with others, and its scrutinee must stop
// before that `&&`. The match rows then pin where an arm's body ends and when a comma is needed
// before the next arm.
TEST(ParseExpressions, IfLetChainsAndMatch) {
  // The scrutinee in `if let A = a == b` takes in the comparison, but in `if let A = b && c && let
  // D = e` it is only `b`, and the three conditions group to the left. An arm body that ends in
  // braces, such as `if`, `loop` or `m!{}`, needs no comma, while `1 B` fails at `B`. After a
  // block body a dot still continues the expression, so `{}.f()` is one method call, although `-`
  // does not. The postfix `x.f().match` keeps its receiver as the first child.
  const Case cases[] = {
      {"if let Some(x) = y && z {}",
       "(IfExpr if (BinaryExpr (LetExpr let (TupleStructPat (Path (PathSegment Some)) "
       "((IdentPat x))) = y) & & z) (Block {}))"},
      {"if let A = b && c && let D = e {}",
       "(IfExpr if (BinaryExpr (BinaryExpr (LetExpr let (IdentPat A) = b) & & c) & & (LetExpr "
       "let (IdentPat D) = e)) (Block {}))"},
      {"if let A = a == b {}",
       "(IfExpr if (LetExpr let (IdentPat A) = (BinaryExpr a = = b)) (Block {}))"},
      {"while let Some(x) = it.next() {}",
       "(WhileExpr while (LetExpr let (TupleStructPat (Path (PathSegment Some)) ((IdentPat "
       "x))) = (MethodCallExpr it . (PathSegment next) ())) (Block {}))"},
      {"if a {} else if b {} else {}",
       "(IfExpr if a (Block {}) else (IfExpr if b (Block {}) else (Block {})))"},
      {"(let x = 1)", "error 1:1-1:1: expected an expression, found `let` statement"},
      {"if a {} else b", "error 1:13-1:13: expected `{`"},
      {"match x { #[a] A | B if c => {} _ => 1, }",
       "(MatchExpr match x {(MatchArm (Attribute # [(AttrMeta (Path (PathSegment a)))]) "
       "(OrPat (IdentPat A) | (IdentPat B)) (MatchGuard if c) = > (BlockExpr (Block {}))) "
       "(MatchArm (WildcardPat _) = > 1 ,)})"},
      {"match x { A => if a {} else {} B => loop {} C => m!{} D => x }",
       "(MatchExpr match x {(MatchArm (IdentPat A) = > (IfExpr if a (Block {}) else (Block "
       "{}))) (MatchArm (IdentPat B) = > (LoopExpr loop (Block {}))) (MatchArm (IdentPat C) = "
       "> (MacroExpr (MacroCall (Path (PathSegment m)) ! {}))) (MatchArm (IdentPat D) = > "
       "x)})"},
      // `- 1` after a block-like arm body starts the next arm's pattern.
      {"match x { A => {} - 1 }", "error 1:22-1:22: unexpected end of input, expected `=>`"},
      {"match x { A => 1 B => 2 }", "error 1:17-1:17: expected `,`"},
      {"match x { #![a] }",
       "(MatchExpr match x {(Attribute # ! [(AttrMeta (Path (PathSegment a)))])})"},
      {"match x { A => {}.f(), }",
       "(MatchExpr match x {(MatchArm (IdentPat A) = > (MethodCallExpr (BlockExpr (Block {})) "
       ". (PathSegment f) ()) ,)})"},
      {"match x { A if x == S {} => 1 }",
       "(MatchExpr match x {(MatchArm (IdentPat A) (MatchGuard if (BinaryExpr x = = (StructExpr "
       "(Path (PathSegment S)) {}))) = > 1)})"},
      {"match x { A if let Some(y) = z => y }",
       "(MatchExpr match x {(MatchArm (IdentPat A) (MatchGuard if (LetExpr let "
       "(TupleStructPat (Path (PathSegment Some)) ((IdentPat y))) = z)) = > y)})"},
      {"x.f().match { _ => 1 }",
       "(MatchExpr (MethodCallExpr x . (PathSegment f) ()) . match {(MatchArm (WildcardPat _) = > "
       "1)})"},
      {"'outer: for x in y { continue 'outer; }",
       "(ForExpr (Label (Lifetime ' outer) :) for (IdentPat x) in y (Block {(ExprStmt "
       "(ContinueExpr continue (Lifetime ' outer)) ;)}))"},
      {"'a: x", "error 1:4-1:4: expected `loop`, `while`, `for` or a block after a label"},
  };
  expect_trees(cases, parse_expr);
}

// A `$lt:lifetime` fragment labels loops and blocks, names the target of `break` and
// `continue`, and stands in the types and binders of expressions.
TEST(ParseExpressions, LifetimeFragments) {
  // NONE('a) stands for an invisible group holding a lifetime, and the tree shows it as `$a`.
  // After `break` the parser has to look both into the group and past it: a lifetime alone is the
  // jump's target, a lifetime followed by `:` labels the loop that is the value, and a group with
  // an expression inside is the value itself. A fragment before `loop` without a colon is an
  // error, just as a plain lifetime would be.
  const Case cases[] = {
      {"NONE('a): loop { break NONE('a); }",
       "(LoopExpr (Label $a :) loop (Block {(ExprStmt (BreakExpr break $a) ;)}))"},
      {"NONE('a): { break NONE('a) 1 }",
       "(BlockExpr (Label $a :) (Block {(ExprStmt (BreakExpr break $a 1))}))"},
      {"NONE('a): while x { continue NONE('a) }",
       "(WhileExpr (Label $a :) while x (Block {(ExprStmt (ContinueExpr continue $a))}))"},
      {"NONE('a): for x in y {}", "(ForExpr (Label $a :) for (IdentPat x) in y (Block {}))"},
      // `break 'a: loop {}` breaks with a labeled loop as its value.
      {"break NONE('a): loop {}", "(BreakExpr break (LoopExpr (Label $a :) loop (Block {})))"},
      // An expression fragment after `break` is its value.
      {"break NONE(x)", "(BreakExpr break (NoneGroupExpr «x»))"},
      {"for<NONE('a)> |x: &NONE('a) u8| x",
       "(ClosureExpr (ForLifetimes for (Generics < (LifetimeParam $a) >)) (ClosureParams | "
       "(ClosureParam (IdentPat x) : (TypeReference & $a (TypePath (Path (PathSegment u8))))) |) "
       "x)"},
      {"x as &NONE('a) u8",
       "(CastExpr x as (TypeReference & $a (TypePath (Path (PathSegment u8)))))"},
      {"f::<NONE('a)>()",
       "(CallExpr (PathExpr (Path (PathSegment f (GenericArgs : : < $a >)))) ())"},
      {"NONE('a) loop {}", "error expected `:`"},
  };
  // These rows need the fragment helper because ordinary source text cannot spell an invisible
  // group. The error row here gives a message without a line and column.
  testing::expect_fragment_trees(cases, parse_expr);
}

// The lexer reads `0.` before a space, and `0.1`, as float literals; after `receiver .`
// rustc's parser splits them at their dots into tuple indices. A `0.` field keeps the
// dot that the next suffix would have. Names no type has (`0x1`, `1e2`) parse, for the
// type checker to refuse as rustc does; suffixes and signed exponents are refused here.
TEST(ParseExpressions, FieldAccessSplitOverFloatLiterals) {
  // Trace `x.0. 0`: the tokens after `x` are `.`, `0.` and `0`. The literal `0.` already contains
  // the dot of the next access, so the outer FieldExpr has no dot of its own and prints as
  // `(FieldExpr (FieldExpr x . 0.) 0)`. For the same reason `x.0. .1` fails at the extra dot in
  // column 5, and `x.0.` fails for want of a name after the dot it swallowed. In `x.0.0. 1` the
  // literal is `0.0`, so the last dot is a separate token and appears in the tree.
  const Case cases[] = {
      {"x.0. 0", "(FieldExpr (FieldExpr x . 0.) 0)"},
      {"x. 0. 1", "(FieldExpr (FieldExpr x . 0.) 1)"},
      {"x.0.0", "(TupleIndexChainExpr x . 0.0)"},
      {"x.0 .1", "(FieldExpr (FieldExpr x . 0) . 1)"},
      {"x.0. 0. 1", "(FieldExpr (FieldExpr (FieldExpr x . 0.) 0.) 1)"},
      {"x.0. 0.1", "(TupleIndexChainExpr (FieldExpr x . 0.) 0.1)"},
      {"x.0.0. 1", "(FieldExpr (TupleIndexChainExpr x . 0.0) . 1)"},
      {"x.0. 0.foo()", "(MethodCallExpr (FieldExpr (FieldExpr x . 0.) 0) . (PathSegment foo) ())"},
      {"x.0. foo::<T>()",
       "(MethodCallExpr (FieldExpr x . 0.) (PathSegment foo (GenericArgs : : < (TypePath (Path "
       "(PathSegment T))) >)) ())"},
      {"x.0. y", "(FieldExpr (FieldExpr x . 0.) y)"},
      {"x.0. await", "(AwaitExpr (FieldExpr x . 0.) await)"},
      {"x.1e2", "(FieldExpr x . 1e2)"},
      {"x.0.0e1", "(TupleIndexChainExpr x . 0.0e1)"},
      {"x.0x1", "(FieldExpr x . 0x1)"},
      {"x.1_0", "(FieldExpr x . 1_0)"},
      {"x.0u8", "error 1:2-1:2: suffixes on a tuple index are invalid"},
      {"x.0.1f32", "error 1:2-1:2: suffixes on a tuple index are invalid"},
      {"x.0. 0u8", "error 1:5-1:5: suffixes on a tuple index are invalid"},
      {"x.1e+2", "error 1:2-1:2: unexpected token: `1e+2`"},
      {"x.0. .1", "error 1:5-1:5: expected identifier"},
      {"x.0.", "error call site-call site: unexpected end of input, expected identifier"},
      {"x.'a'", "error 1:2-1:2: expected identifier"},
  };
  expect_trees(cases, parse_expr);

  // In every expression position, the split access is one operand.
  const Case positions[] = {
      {"-x.0. 1", "(UnaryExpr - (FieldExpr (FieldExpr x . 0.) 1))"},
      {"&x.0. 1", "(RefExpr & (FieldExpr (FieldExpr x . 0.) 1))"},
      {"x.0. 1 as u8",
       "(CastExpr (FieldExpr (FieldExpr x . 0.) 1) as (TypePath (Path (PathSegment u8))))"},
      {"x.0. 1 + y.0. 1",
       "(BinaryExpr (FieldExpr (FieldExpr x . 0.) 1) + (FieldExpr (FieldExpr y . 0.) 1))"},
      {"x.0. 1?[0]", "(IndexExpr (TryExpr (FieldExpr (FieldExpr x . 0.) 1) ?) [0])"},
      {"x.0. 0..x.0. 1",
       "(RangeExpr (FieldExpr (FieldExpr x . 0.) 0) . . (FieldExpr (FieldExpr x . 0.) 1))"},
      {"f(x.0. 1)", "(CallExpr f ((FieldExpr (FieldExpr x . 0.) 1)))"},
      {"[x.0. 1; 2]", "(ArrayRepeatExpr [(FieldExpr (FieldExpr x . 0.) 1) ; 2])"},
      {"match x.0. 1 { _ => x.0. 1 }",
       "(MatchExpr match (FieldExpr (FieldExpr x . 0.) 1) {(MatchArm (WildcardPat _) = > "
       "(FieldExpr (FieldExpr x . 0.) 1))})"},
      {"if x.0. 1 {}", "(IfExpr if (FieldExpr (FieldExpr x . 0.) 1) (Block {}))"},
      {"|x| x.0. 1",
       "(ClosureExpr (ClosureParams | (ClosureParam (IdentPat x)) |) (FieldExpr (FieldExpr x . "
       "0.) 1))"},
  };
  // The split access has to bind as tightly as any other postfix form. `-x.0. 1` negates the
  // finished access, `x.0. 1?[0]` applies `?` and the index to all of it, and in `x.0. 0..x.0. 1`
  // the two dots after the index remain a range operator. In a condition or scrutinee it must also
  // leave the following brace to the block or the arms.
  expect_trees(positions, parse_expr);
}

// The reported position depends on how the input fails. A wrong token is reported at that token, a
// group that ends too early at its closing delimiter, and input that runs out at the top level at
// the call site, because no token is left to point to.
TEST(ParseExpressions, ErrorsPointAtTheOffendingToken) {
  // `(a +)` shows the second case: the closing parenthesis is at column 4 and the message still
  // speaks of the end of input, since the group's contents are what ran out. `a +` shows the
  // third. Where a keyword stands in place of a name or an operand, the message quotes it, as for
  // `x.fn` and `impl`. In `[1; 2, 3]` nothing may follow the repeat count, so the comma at column
  // 5 is left over.
  const Case cases[] = {
      {"(a b)", "error 1:3-1:3: expected `,`"},
      {"a +", "error call site-call site: unexpected end of input, expected an expression"},
      {"(a +)", "error 1:4-1:4: unexpected end of input, expected an expression"},
      {"f(,)", "error 1:2-1:2: expected an expression"},
      {"x.", "error call site-call site: unexpected end of input, expected identifier"},
      {"x.fn", "error 1:2-1:2: expected identifier, found keyword `fn`"},
      {"S { a: }", "error 1:7-1:7: unexpected end of input, expected an expression"},
      {"S { a b }", "error 1:6-1:6: expected `,`"},
      {"[1; 2, 3]", "error 1:5-1:5: unexpected token"},
      {"impl", "error 1:0-1:0: expected an expression, found keyword `impl`"},
      {"|x", "error call site-call site: unexpected end of input, expected `|`"},
      {"match x { A }", "error 1:12-1:12: unexpected end of input, expected `=>`"},
      {"if x", "error call site-call site: unexpected end of input, expected `{`"},
      {"x as", "error call site-call site: unexpected end of input, expected type"},
  };
  expect_trees(cases, parse_expr);
}

// A None-delimited group is what macro substitution leaves around a fragment: it has no visible
// delimiters but still acts as one operand. Flattening it would change meaning, because `a + b`
// put in place of `x` in `x * c` would multiply only `b`.
TEST(ParseExpressions, NoneDelimitedGroupsAreOperands) {
  // with_fragment puts the tokens of its last argument, as one invisible group, in place of the
  // token at the given index. Every punctuation character counts as a token, so in `x..y` the
  // index 3 names `y`. The marks « and » show the group's edges in the tree. A group that holds a
  // path can be extended by `::` or open a struct literal, but one that holds `a + b` cannot, so
  // `NONE(a + b)::C` is refused.
  const struct {
    TokenStream tokens;
    std::string_view tree;
  } cases[] = {
      // `$e * c` with `$e` = `a + b` keeps the fragment's grouping.
      {with_fragment("x * c", 0, "a + b"), "(BinaryExpr (NoneGroupExpr «(BinaryExpr a + b)») * c)"},
      {with_fragment("-x", 1, "1"), "(UnaryExpr - (NoneGroupExpr «1»))"},
      {with_fragment("x.f()", 0, "{ 1 }"),
       "(MethodCallExpr (NoneGroupExpr «(BlockExpr (Block {(ExprStmt 1)}))») . (PathSegment f) "
       "())"},
      {with_fragment("x(1)", 0, "a::f"),
       "(CallExpr (NoneGroupExpr «(PathExpr (Path (PathSegment a) : : (PathSegment f)))») (1))"},
      // A `$p:path` fragment names a struct literal's type or starts a longer path.
      {with_fragment("x { a: 1 }", 0, "a::S"),
       "(StructExpr (Path «(Path (PathSegment a) : : (PathSegment S))») {(StructExprField a : "
       "1)})"},
      {with_fragment("x::C", 0, "a::T"),
       "(PathExpr (Path «(Path (PathSegment a) : : (PathSegment T))» : : (PathSegment C)))"},
      // A fragment handed on inside another fragment's group is still the path's start.
      {testing::mark_none_groups(testing::lex("NONE(NONE(a::T))::C")),
       "(PathExpr (Path «(Path «(Path (PathSegment a) : : (PathSegment T))»)» : : (PathSegment "
       "C)))"},
      {testing::mark_none_groups(testing::lex("NONE(a::<{ NONE(b)::c }>)::d")),
       "(PathExpr (Path «(Path (PathSegment a (GenericArgs : : < (ConstArg (Block {(ExprStmt "
       "(PathExpr (Path «(Path (PathSegment b))» : : (PathSegment c))))})) >)))» : : "
       "(PathSegment d)))"},
      {testing::mark_none_groups(testing::lex("NONE(a + b)::C")), "error unexpected token"},
      // In a condition a group before a block is the condition.
      {with_fragment("if x {}", 1, "a"), "(IfExpr if (NoneGroupExpr «a») (Block {}))"},
      {with_fragment("x.0", 0, "a + b"), "(FieldExpr (NoneGroupExpr «(BinaryExpr a + b)») . 0)"},
      {with_fragment("x..y", 3, "a + b"), "(RangeExpr x . . (NoneGroupExpr «(BinaryExpr a + b)»))"},
      {with_fragment("a = x", 2, "b = c"), "(AssignExpr a = (NoneGroupExpr «(AssignExpr b = c)»))"},
      // A `$t:ty` fragment is a whole type: a `<` after it compares.
      {with_fragment("x as t < y", 2, "u8"),
       "(BinaryExpr (CastExpr x as (TypeGroup «(TypePath (Path (PathSegment u8)))»)) < y)"},
      // A struct literal inside a fragment is no condition's business.
      {with_fragment("if x {}", 1, "S { a: 1 }"),
       "(IfExpr if (NoneGroupExpr «(StructExpr (Path (PathSegment S)) {(StructExprField a : "
       "1)})») (Block {}))"},
      {with_fragment("x", 0, "a b"), "error unexpected token"},
  };
  // The rows hold token streams rather than text, so this loop calls tree_of_tokens itself and
  // prints the tokens to identify a failing row. Errors are compared by message only, without a
  // position.
  for (const auto& c : cases) {
    EXPECT_EQ(tree_of_tokens(c.tokens, parse_expr), c.tree) << to_string(c.tokens);
  }
}

// The views answer what the parser's shapes hold: operands, callees, fields, branches.
TEST(ParseExpressions, ViewsReadTheParsedShapes) {
  // One parameter has no type and the other has one, so both answers of ty() are checked on a
  // single closure.
  Source closure("move |a, b: u8| a + b");
  auto c = testing::parse_all(closure.tokens(), parse_expr);
  // An ASSERT is used because the next line reads the parsed value. It leaves the test function on
  // failure, whereas an EXPECT would go on to read a value that does not exist.
  ASSERT_TRUE(c.ok());
  ast::ClosureExpr cl(c.value());
  EXPECT_TRUE(cl.is_move());
  EXPECT_FALSE(cl.is_async());
  std::vector<ast::ClosureParam> params = testing::collect(cl.params());
  ASSERT_EQ(params.size(), 2u);
  // debug_tree shows the node kind, which proves that the parameter holds a pattern node. print,
  // used below, gives back only the tokens, with a space between most of them.
  EXPECT_EQ(debug_tree(params[1].pattern()), "(IdentPat b)");
  EXPECT_FALSE(params[0].ty());
  ASSERT_TRUE(params[1].ty());
  ast::BinaryExpr body(cl.body());
  EXPECT_EQ(body.op(), "+");
  EXPECT_EQ(to_string(print(body.lhs().syntax())), "a");
  EXPECT_EQ(to_string(print(body.rhs().syntax())), "b");
  EXPECT_FALSE(cl.return_type());

  // The attribute stands before a whole postfix chain and belongs to its outermost node, the
  // method call, not to `self`. That is why it is counted on the parsed root.
  Source method("#[a] self.inner.get::<T>(x, y)");
  auto m = testing::parse_all(method.tokens(), parse_expr);
  ASSERT_TRUE(m.ok());
  // CallLike presents a method call as a callee with arguments. The callee is then the receiver,
  // `self.inner`, while the name `get` and its generic arguments are reached through method().
  ast::CallLike call(m.value());
  EXPECT_EQ(ast::Expr(m.value()).attrs().size(), 1u);
  EXPECT_EQ(to_string(print(call.callee().syntax())), "self . inner");
  EXPECT_EQ(ast::FieldExpr(call.callee().syntax()).name().text(), "inner");
  ASSERT_TRUE(call.method());
  EXPECT_EQ(call.method()->ident().text(), "get");
  EXPECT_TRUE(call.method()->has_arguments());
  EXPECT_EQ(call.args().size(), 2u);

  Source literal("Point { x, y: 2, ..Default::default() }");
  auto s = testing::parse_all(literal.tokens(), parse_expr);
  ASSERT_TRUE(s.ok());
  ast::StructExpr strukt(s.value());
  EXPECT_TRUE(strukt.path().is_ident("Point"));
  std::vector<ast::StructExprField> fields = testing::collect(strukt.fields());
  ASSERT_EQ(fields.size(), 2u);
  EXPECT_EQ(fields[0].name().text(), "x");
  // The shorthand field `x` has a name but no value. The view reports the value as absent and does
  // not offer the name in its place, so a caller has to handle the shorthand itself.
  EXPECT_FALSE(fields[0].value());
  ASSERT_TRUE(fields[1].value());
  EXPECT_EQ(to_string(print(fields[1].value()->syntax())), "2");
  // The base is returned as a pointer to a node, and null means that the literal has no `..` part.
  ASSERT_NE(strukt.base(), nullptr);

  Source chain("x.0.1");
  auto t = testing::parse_all(chain.tokens(), parse_expr);
  ASSERT_TRUE(t.ok());
  // The tree keeps `0.1` as one literal, just as it was lexed. The view splits it at the dot,
  // giving \"0\" and \"1\" as separate indices.
  ast::TupleIndexChainExpr indices(t.value());
  EXPECT_EQ(indices.indices()[0], "0");
  EXPECT_EQ(indices.indices()[1], "1");
  EXPECT_EQ(to_string(print(indices.operand().syntax())), "x");

  Source range("a..=b");
  auto r = testing::parse_all(range.tokens(), parse_expr);
  ASSERT_TRUE(r.ok());
  ast::RangeExpr inclusive(r.value());
  EXPECT_TRUE(inclusive.is_inclusive());
  // Both ends are dereferenced below, so their presence is asserted first. An absent end, as in
  // the half-open range that follows, converts to false.
  ASSERT_TRUE(inclusive.start() && inclusive.end());
  EXPECT_EQ(to_string(print(inclusive.start()->syntax())), "a");
  EXPECT_EQ(to_string(print(inclusive.end()->syntax())), "b");
  Source open("..b");
  auto o = testing::parse_all(open.tokens(), parse_expr);
  ASSERT_TRUE(o.ok());
  ast::RangeExpr half(o.value());
  EXPECT_FALSE(half.start());
  EXPECT_FALSE(half.is_inclusive());
  ASSERT_TRUE(half.end());
  EXPECT_EQ(to_string(print(half.end()->syntax())), "b");

  Source iff("if a { 1 } else { 2 }");
  auto i = testing::parse_all(iff.tokens(), parse_expr);
  ASSERT_TRUE(i.ok());
  ast::IfExpr branch(i.value());
  EXPECT_EQ(to_string(print(branch.condition().syntax())), "a");
  EXPECT_EQ(to_string(print(branch.block().syntax())), "{1}");
  // The else branch comes back as a plain node rather than a block view, because it may be either
  // a block or another IfExpr. The test of long else-if chains relies on this to step from link to
  // link.
  ASSERT_NE(branch.else_branch(), nullptr);
  EXPECT_EQ(to_string(print(*branch.else_branch())), "{2}");

  Source arms("match x { A if g => 1, _ => 2 }");
  auto a = testing::parse_all(arms.tokens(), parse_expr);
  ASSERT_TRUE(a.ok());
  ast::MatchExpr match(a.value());
  EXPECT_EQ(to_string(print(match.scrutinee().syntax())), "x");
  std::vector<ast::MatchArm> list = testing::collect(match.arms());
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(to_string(print(list[0].pattern())), "A");
  ASSERT_TRUE(list[0].guard());
  // The guard view yields only the condition, so `if g` reads back as `g`, without the keyword.
  EXPECT_EQ(to_string(print(list[0].guard()->syntax())), "g");
  ASSERT_TRUE(list[1].body());
  EXPECT_EQ(to_string(print(list[1].body()->syntax())), "2");
  EXPECT_FALSE(list[1].guard());

  // An arm after a never pattern may have no body, with or without a guard.
  Source never("match x { Some(!), B | ! if c }");
  auto n = testing::parse_all(never.tokens(), parse_expr);
  ASSERT_TRUE(n.ok());
  std::vector<ast::MatchArm> never_arms = testing::collect(ast::MatchExpr(n.value()).arms());
  ASSERT_EQ(never_arms.size(), 2u);
  // A missing body reads as false, so code that walks the arms must test body() before using it.
  // The second arm shows that a guard can be present while the body is not, and that one never
  // alternative in `B | !` is enough to omit it.
  EXPECT_FALSE(never_arms[0].body());
  EXPECT_FALSE(never_arms[1].body());
  ASSERT_TRUE(never_arms[1].guard());
  EXPECT_EQ(to_string(print(never_arms[1].guard()->syntax())), "c");

  Source loop("'a: for p in it { break 'a 3 }");
  auto f = testing::parse_all(loop.tokens(), parse_expr);
  ASSERT_TRUE(f.ok());
  ast::ForExpr for_loop(f.value());
  ASSERT_TRUE(for_loop.label());
  // The label's text keeps the leading quote but not the colon, so it compares equal to the label
  // that a `break` inside the loop names.
  EXPECT_EQ(for_loop.label()->text(), "'a");
  EXPECT_EQ(to_string(print(for_loop.pattern())), "p");
  EXPECT_EQ(to_string(print(for_loop.iterator().syntax())), "it");
  // The path goes from the loop's block to its first statement, from there to the expression
  // inside that statement, and then to a JumpExpr view of it. The statement wrapper has to be
  // opened first because `break` in a block is a child of an ExprStmt.
  ast::JumpExpr brk(ast::ExprStmt(for_loop.block().statements().first()->syntax()).expr().syntax());
  ASSERT_TRUE(brk.value());
  EXPECT_EQ(to_string(print(brk.value()->syntax())), "3");
  ASSERT_TRUE(brk.label());
  EXPECT_EQ(brk.label()->text(), "'a");
}

// The views of the other expressions: paths, macro calls, conditions, blocks and jumps,
// labeled or not.
TEST(ParseExpressions, ViewsOfPathsBlocksLoopsAndJumps) {
  Source path("a::b");
  auto p = testing::parse_all(path.tokens(), parse_expr);
  ASSERT_TRUE(p.ok());
  EXPECT_EQ(to_string(print(ast::PathExpr(p.value()).path().syntax())), "a :: b");

  Source mac("m![1]");
  auto m = testing::parse_all(mac.tokens(), parse_expr);
  ASSERT_TRUE(m.ok());
  ast::MacroCall call = ast::MacroExpr(m.value()).call();
  EXPECT_TRUE(call.path().is_ident("m"));
  // The group view keeps the delimiter, which is how `m![1]` can be told from `m!(1)` once it is
  // parsed.
  EXPECT_TRUE(call.group().is_group(Delimiter::Bracket));

  Source cond("while let Some(x) = it.next() { x; }");
  auto w = testing::parse_all(cond.tokens(), parse_expr);
  ASSERT_TRUE(w.ok());
  ast::WhileExpr while_loop(w.value());
  EXPECT_FALSE(while_loop.label());
  // `x;` counts as one statement: the semicolon is part of the ExprStmt and not an empty statement
  // after it.
  EXPECT_EQ(while_loop.block().statements().size(), 1u);
  // With no `&&` in the condition, the condition node is itself the `let`, so the view can wrap it
  // directly. In a chain it would be a BinaryExpr with the `let` as an operand.
  ast::LetExpr let(while_loop.condition().syntax());
  EXPECT_EQ(to_string(print(let.pattern())), "Some (x)");
  EXPECT_EQ(to_string(print(let.scrutinee().syntax())), "it . next ()");

  // One BlockExpr view reads six forms whose nodes have different kinds, such as UnsafeBlockExpr
  // and AsyncBlockExpr. The printed block leaves out the leading keywords and the label, so `async
  // move { 3 }` gives `{3}`.
  const struct {
    std::string_view text;
    std::string_view label;  // empty: none
    std::string_view block;
  } blocks[] = {
      {"{ 1 }", "", "{1}"},       {"'b: { 1 }", "'b", "{1}"},      {"unsafe { f() }", "", "{f ()}"},
      {"const { 2 }", "", "{2}"}, {"async move { 3 }", "", "{3}"}, {"try { x? }", "", "{x ?}"},
  };
  for (const auto& row : blocks) {
    Source source(row.text);
    auto b = testing::parse_all(source.tokens(), parse_expr);
    // A failed parse ends the whole test here, remaining rows included, so the message names the
    // row.
    ASSERT_TRUE(b.ok()) << row.text;
    ast::BlockExpr block(b.value());
    EXPECT_EQ(to_string(print(block.block().syntax())), row.block) << row.text;
    // A missing label is mapped to the empty string, which lets labeled and unlabeled rows share
    // one comparison.
    EXPECT_EQ(block.label() ? block.label()->text() : "", row.label) << row.text;
    // Loops and blocks can both carry a label and a body, so this checks that a block, labeled or
    // not, is not accepted as a loop.
    EXPECT_FALSE(ast::LoopExpr::can_cast(b.value())) << row.text;
  }

  // The LoopExpr view covers `loop`, `while` and `for` alike, giving the label and the body that
  // they have in common. The condition and the iterator need the more specific WhileExpr and
  // ForExpr views.
  const struct {
    std::string_view text;
    std::string_view label;
  } loops[] = {{"loop {}", ""},
               {"'l: loop {}", "'l"},
               {"'w: while x {}", "'w"},
               {"'f: for x in y {}", "'f"}};
  for (const auto& row : loops) {
    Source source(row.text);
    auto l = testing::parse_all(source.tokens(), parse_expr);
    ASSERT_TRUE(l.ok()) << row.text;
    ast::LoopExpr loop(l.value());
    EXPECT_EQ(to_string(print(loop.block().syntax())), "{}") << row.text;
    EXPECT_EQ(loop.label() ? loop.label()->text() : "", row.label) << row.text;
  }

  // The JumpExpr view reads the value and the target of every jump form in this table. The row to
  // watch is `break 'a: loop {}`: the colon makes the lifetime a label of the inner loop, so the
  // jump has a value and no label of its own, unlike `break 'a x`, which has both.
  const struct {
    std::string_view text;
    std::string_view value;  // empty: none
    std::string_view label;
  } jumps[] = {
      {"return", "", ""},
      {"return a + b", "a + b", ""},
      {"break", "", ""},
      {"break 'a", "", "'a"},
      {"break 'a x", "x", "'a"},
      {"break 'a: loop {}", "'a : loop {}", ""},
      {"continue 'c", "", "'c"},
      {"yield 1", "1", ""},
      {"become f(x)", "f (x)", ""},
      {"do yeet 1", "1", ""},
  };
  for (const auto& row : jumps) {
    Source source(row.text);
    auto j = testing::parse_all(source.tokens(), parse_expr);
    ASSERT_TRUE(j.ok()) << row.text;
    ast::JumpExpr jump(j.value());
    // An absent value is compared as an empty string, so `return` and `continue 'c` also prove
    // that no value was taken from elsewhere.
    EXPECT_EQ(jump.value() ? to_string(print(jump.value()->syntax())) : "", row.value) << row.text;
    EXPECT_EQ(jump.label() ? jump.label()->text() : "", row.label) << row.text;
  }
}

// Which expressions end a statement without `;` shows in how a block splits its
// statements: a block-like expression is a whole statement, `-1` after it the next one.
TEST(ParseExpressions, BlockLikeExpressionsEndStatements) {
  // The same `-` is read in two ways. After a block-like expression it starts a new statement, so
  // it becomes a UnaryExpr; after any other expression it is a subtraction and the block holds one
  // statement. For macros the delimiter decides: `m!{}` is a complete MacroStmt, while `m!() - 1`
  // is a BinaryExpr. `async {}` ends in a brace too, yet it is not block-like.
  const Case cases[] = {
      {"{ if a {} -1 }",
       "(Block {(ExprStmt (IfExpr if a (Block {}))) (ExprStmt (UnaryExpr - 1))})"},
      {"{ match a {} -1 }",
       "(Block {(ExprStmt (MatchExpr match a {})) (ExprStmt (UnaryExpr - 1))})"},
      {"{ {} -1 }", "(Block {(ExprStmt (BlockExpr (Block {}))) (ExprStmt (UnaryExpr - 1))})"},
      {"{ unsafe {} -1 }",
       "(Block {(ExprStmt (UnsafeBlockExpr unsafe (Block {}))) (ExprStmt (UnaryExpr - 1))})"},
      {"{ loop {} -1 }",
       "(Block {(ExprStmt (LoopExpr loop (Block {}))) (ExprStmt (UnaryExpr - 1))})"},
      {"{ while a {} -1 }",
       "(Block {(ExprStmt (WhileExpr while a (Block {}))) (ExprStmt (UnaryExpr - 1))})"},
      {"{ for x in y {} -1 }",
       "(Block {(ExprStmt (ForExpr for (IdentPat x) in y (Block {}))) (ExprStmt (UnaryExpr - "
       "1))})"},
      {"{ m!{} -1 }",
       "(Block {(MacroStmt (MacroCall (Path (PathSegment m)) ! {})) (ExprStmt (UnaryExpr - 1))})"},
      // Not block-like: the operator goes on.
      {"{ m!() - 1 }",
       "(Block {(ExprStmt (BinaryExpr (MacroExpr (MacroCall (Path (PathSegment m)) ! ())) - 1))})"},
      {"{ async {} - 1 }",
       "(Block {(ExprStmt (BinaryExpr (AsyncBlockExpr async (Block {})) - 1))})"},
  };
  // parse_block is the entry point here because only a block splits its contents into statements.
  // The outer braces in the rows are the block itself.
  expect_trees(cases, parse_block);
}

// Every recursive construct nests to the limit and fails cleanly past it.
TEST(ParseExpressions, NestingLimit) {
  // HOLE marks where the next copy of the level goes, with `x` in the innermost one, so three
  // levels of `(HOLE)` give `(((x)))`. A new recursive construct in the parser needs a row here,
  // or its recursion goes unchecked.
  const std::string_view levels[] = {
      "(HOLE)",
      "[HOLE]",
      "- HOLE",
      "& HOLE",
      "!HOLE",
      "|x| HOLE",
      "f(HOLE)",
      "return HOLE",
      "{ HOLE }",
      "x + (HOLE)",
      "x = HOLE",
      "S { a: HOLE }",
      "x[HOLE]",
      "unsafe { HOLE }",
      "if x {} else { HOLE }",
      "match x { _ => HOLE }",
      "'a: loop { HOLE }",
      // In a condition or scrutinee the nested expression is in no group of its own.
      "if HOLE {}",
      "if let _ = HOLE {}",
      "while HOLE {}",
      "for _ in HOLE {}",
      "match HOLE {}",
      "break HOLE",
      "yield HOLE",
      "box HOLE",
      "..HOLE",
      "move || HOLE",
  };
  // Below the limit a row parses (so a row that fails for another reason shows), past it
  // the refusal is the nesting limit's.
  for (std::string_view level : levels) {
    std::string below = tree_of_tokens(nest_tokens(level, "x", 250), parse_expr);
    // Searching backwards from position 0 can match only at the very start, so this tests for an
    // \"error\" prefix without scanning the long tree. The message is cut to 80 characters because
    // a tree 250 levels deep would flood the output.
    EXPECT_EQ(below.rfind("error", 0), std::string::npos) << level << ": " << below.substr(0, 80);
    std::string past = tree_of_tokens(nest_tokens(level, "x", 300), parse_expr);
    // The text of the refusal is checked, not just the failure, so that an unrelated syntax error
    // cannot pass for the limit.
    EXPECT_NE(past.find("input nested too deeply"), std::string::npos)
        << level << ": " << past.substr(0, 80);
  }
  // The plain group and prefix constructs take exactly 256 levels.
  for (std::string_view level :
       {"(HOLE)", "- HOLE", "& HOLE", "|x| HOLE", "x = HOLE", "f(HOLE)", "x * (HOLE)"}) {
    // The two depths here, 256 and 257, sit on either side of the limit and would expose a change
    // of one in how levels are counted. In `x * (HOLE)` the binary operator adds nothing: only the
    // parenthesis counts, so that row also reaches 256.
    EXPECT_EQ(tree_of_tokens(nest_tokens(level, "x", 256), parse_expr).find("error"),
              std::string::npos)
        << level;
    EXPECT_NE(tree_of_tokens(nest_tokens(level, "x", 257), parse_expr).find("too deeply"),
              std::string::npos)
        << level;
  }
}

// Chained operators make the tree deep on the left but nest nothing in the source, so the
// nesting limit does not apply to them: long generated chains parse, and print back whole
// (`parse_all` checks the printed tokens).
TEST(ParseExpressions, LongChainsAreNotNesting) {
  // The links cover binary, postfix and cast chains. Each is repeated 5000 times, far past the 256
  // levels that nesting allows, so charging even one level per link would make the parse fail.
  for (std::string_view link : {" + x", ".f()", "?", ".a", " as T", "[0]", ".0", " && x"}) {
    std::string text = "x";
    for (int i = 0; i < 5000; ++i) text += link;
    TokenStream tokens = testing::lex(text);
    auto r = testing::parse_all(tokens, parse_expr);
    // The streamed message is evaluated only when the check fails, so error() is not called on a
    // successful result.
    EXPECT_TRUE(r.ok()) << link << ": " << r.error().messages().front().text;
  }
}

// An `else if` chain is a list of links in the source, however long, like an operator
// chain: generated code writes chains of hundreds of links.
TEST(ParseExpressions, LongElseIfChainsAreNotNesting) {
  // The first `if` counts as a link, so the loop below starts at 1 and adds 999 more to reach
  // 1000. Its conditions compare `a` with a rising number, which makes every link different.
  constexpr int kLinks = 1000;
  std::string chain = "if a {}";
  for (int i = 1; i < kLinks; ++i) chain += " else if a == " + std::to_string(i) + " {}";
  // The chain is parsed once without a final `else` and once with one, because its last link must
  // report the difference.
  for (std::string_view last : {"", " else { b }"}) {
    TokenStream tokens = testing::lex(chain + std::string(last));
    auto r = testing::parse_all(tokens, parse_expr);
    ASSERT_TRUE(r.ok()) << r.error().messages().front().text;
    // The count starts at 1 for the root `if`. The loop then follows else branches for as long as
    // they are IfExpr nodes, and stops with `link` on the last one, where the branch is either
    // absent or a plain block.
    int links = 1;
    ast::IfExpr link(r.value());
    for (; link.else_branch() && link.else_branch()->is(SyntaxKind::IfExpr);
         link = ast::IfExpr(*link.else_branch())) {
      ++links;
    }
    EXPECT_EQ(links, kLinks);
    // At the last link a branch exists exactly when the text had a closing `else`, so a block must
    // not be dropped and none may be invented.
    EXPECT_EQ(link.else_branch() != nullptr, !last.empty());
  }
  // As a statement, the chain ends at its last block.
  TokenStream stmt = testing::lex("{ " + chain + " -1 }");
  // The same chain is placed in a block with `-1` behind it. Its last brace must end the
  // statement, which gives two statements; if the chain went on as an operand, there would be a
  // single subtraction.
  auto block = testing::parse_all(stmt, parse_block);
  ASSERT_TRUE(block.ok()) << block.error().messages().front().text;
  EXPECT_EQ(ast::Block(block.value()).statements().size(), 2u);
}

// Forms rustc's parser takes, some only to reject them later with its own message
// (unstable syntax behind a feature gate); printing them back lets the user see it.
TEST(ParseExpressions, FormsRustcsParserTakes) {
  // Attributes after a prefix operator belong to the operand and not to the operator, so in `!#[a]
  // #[b] x.f()` both sit on the method call inside the UnaryExpr. An attributed literal prints as
  // a LitExpr, as it needs a node to carry the attribute. `&pin` alone borrows a variable named
  // `pin`, like `&raw`. The last row keeps the never-pattern rule narrow: an ordinary pattern such
  // as `A` still needs `=>` and a body.
  const Case cases[] = {
      // Every operand may carry outer attributes, after prefix operators too.
      {"&mut #[inline(always)] |x| x + 1",
       "(RefExpr & mut (ClosureExpr (Attribute # [(AttrMeta (Path (PathSegment inline)) (AttrArgs "
       "(always)))]) (ClosureParams | (ClosureParam (IdentPat x)) |) (BinaryExpr x + 1)))"},
      {"!#[a] #[b] x.f()",
       "(UnaryExpr ! (MethodCallExpr (Attribute # [(AttrMeta (Path (PathSegment a)))]) (Attribute "
       "# [(AttrMeta (Path (PathSegment b)))]) x . (PathSegment f) ()))"},
      {"1 + #[a] 2",
       "(BinaryExpr 1 + (LitExpr (Attribute # [(AttrMeta (Path (PathSegment a)))]) 2))"},
      // Pinned borrows, const closures, match arms without a body after a never pattern.
      {"&pin mut x", "(RefExpr & pin mut x)"},
      {"&pin", "(RefExpr & pin)"},
      {"for<'a> const static move |x| x",
       "(ClosureExpr (ForLifetimes for (Generics < (LifetimeParam (Lifetime ' a)) >)) const static "
       "move (ClosureParams | (ClosureParam (IdentPat x)) |) x)"},
      {"match x { Some(!), A => 1, B | ! if c }",
       "(MatchExpr match x {(MatchArm (TupleStructPat (Path (PathSegment Some)) ((NeverPat !))) ,) "
       "(MatchArm (IdentPat A) = > 1 ,) (MatchArm (OrPat (IdentPat B) | (NeverPat !)) (MatchGuard "
       "if c))})"},
      {"match x { A }", "error 1:12-1:12: unexpected end of input, expected `=>`"},
  };
  expect_trees(cases, parse_expr);
  // At the start of a statement `const` can also introduce a constant item or a const block. The
  // `||` after it makes this a const closure, so the block must hold one ExprStmt with its
  // semicolon.
  EXPECT_EQ(
      tree_of("{ const || {}; }", parse_block),
      "(Block {(ExprStmt (ClosureExpr const (ClosureParams | |) (BlockExpr (Block {}))) ;)})");
}

}  // namespace
}  // namespace holdfast::syntax
