// Paths, types and bounds: tree shapes, none-delimited groups, errors and depth.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "parse_test_support.hpp"
#include "syntax/ast/common.hpp"
#include "syntax/parse/paths.hpp"
#include "syntax/parse/types.hpp"

namespace holdfast::syntax {
namespace {

using testing::lex;
using testing::none_group;
using testing::parse_all;
using testing::tree_of;

using Case = testing::TreeCase;
using testing::expect_trees;

// expect_trees takes a plain function with the parser as its only argument, so the path style has
// to be bound in a named wrapper.
Result<Syntax> parse_expr_path(Parser& p) { return parse_path(p, PathStyle::Expr); }
// The same for module paths, which allow no generic arguments and leave the tail of a use tree
// unread.
Result<Syntax> parse_mod_path(Parser& p) { return parse_path(p, PathStyle::Mod); }

// Multi-character punctuation appears as single tokens in these trees: `::` is `: :` and `->` is
// `- >`. The same holds for `>>`, so in `Vec<Vec<T>>` the inner list takes one `>` and leaves the
// other for the outer list. Separators such as `,` and `+` are part of the tree, trailing ones
// included, because a tree has to print back all of its tokens.
const Case kTypeCases[] = {
    {"Vec<Vec<T>>",
     "(TypePath (Path (PathSegment Vec (GenericArgs < (TypePath (Path (PathSegment Vec "
     "(GenericArgs < (TypePath (Path (PathSegment T))) >)))) >))))"},
    {"::std::vec::Vec<T,>",
     "(TypePath (Path : : (PathSegment std) : : (PathSegment vec) : : (PathSegment Vec "
     "(GenericArgs < (TypePath (Path (PathSegment T))) , >))))"},
    {"a::b<T>::c",
     "(TypePath (Path (PathSegment a) : : (PathSegment b (GenericArgs < (TypePath (Path "
     "(PathSegment T))) >)) : : (PathSegment c)))"},
    {"Vec::<u8>",
     "(TypePath (Path (PathSegment Vec (GenericArgs : : < (TypePath (Path (PathSegment u8))) "
     ">))))"},
    {"crate::a::Self",
     "(TypePath (Path (PathSegment crate) : : (PathSegment a) : : (PathSegment Self)))"},
    {"<T as Trait<U>>::X",
     "(TypePath (Path (QSelf < (TypePath (Path (PathSegment T))) as (Path (PathSegment Trait "
     "(GenericArgs < (TypePath (Path (PathSegment U))) >))) >) : : (PathSegment X)))"},
    {"<T>::X",
     "(TypePath (Path (QSelf < (TypePath (Path (PathSegment T))) >) : : (PathSegment X)))"},
    {"<<T as A>::B as C>::D",
     "(TypePath (Path (QSelf < (TypePath (Path (QSelf < (TypePath (Path (PathSegment T))) as "
     "(Path (PathSegment A)) >) : : (PathSegment B))) as (Path (PathSegment C)) >) : : "
     "(PathSegment D)))"},
    // Lifetimes, types, each form of const argument, and associated item arguments.
    {"S<'a, T, 3, {N}, -1, true, N>",
     "(TypePath (Path (PathSegment S (GenericArgs < (Lifetime ' a) , (TypePath (Path "
     "(PathSegment T))) , (ConstArg 3) , (ConstArg (Block {(ExprStmt N)})) , (ConstArg - 1) , "
     "(ConstArg true) , (TypePath (Path (PathSegment N))) >))))"},
    {"I<Item = u8, Assoc<T> = U, Item: Copy + 'a, N = 3>",
     "(TypePath (Path (PathSegment I (GenericArgs < (AssocEquality Item = (TypePath (Path "
     "(PathSegment u8)))) , (AssocEquality Assoc (GenericArgs < (TypePath (Path (PathSegment "
     "T))) >) = (TypePath (Path (PathSegment U)))) , (AssocConstraint Item : (Bounds "
     "(TraitBound (Path (PathSegment Copy))) + (Lifetime ' a))) , (AssocEquality N = "
     "(ConstArg 3)) >))))"},
    // A generic argument that starts like an associated item but is a type.
    {"S<Vec<T>::Item>",
     "(TypePath (Path (PathSegment S (GenericArgs < (TypePath (Path (PathSegment Vec "
     "(GenericArgs < (TypePath (Path (PathSegment T))) >)) : : (PathSegment Item))) >))))"},
    {"Box<Trait + Send>",
     "(TypePath (Path (PathSegment Box (GenericArgs < (TypeTraitObject (Bounds (TraitBound "
     "(Path (PathSegment Trait))) + (TraitBound (Path (PathSegment Send))))) >))))"},
    // `->` binds tighter than `+`: Send bounds the trait object, not the return type.
    {"Box<dyn Fn(u8, &str) -> u8 + Send + 'static>",
     "(TypePath (Path (PathSegment Box (GenericArgs < (TypeTraitObject dyn (Bounds "
     "(TraitBound (Path (PathSegment Fn (ParenthesizedArgs ((TypePath (Path (PathSegment "
     "u8))) , (TypeReference & (TypePath (Path (PathSegment str))))) (ReturnType - > "
     "(TypePath (Path (PathSegment u8)))))))) + (TraitBound (Path (PathSegment Send))) + "
     "(Lifetime ' static))) >))))"},
    {"T::method(..)",
     "(TypePath (Path (PathSegment T) : : (PathSegment method (ParenthesizedArgs (. .)))))"},
    {"&'a mut T", "(TypeReference & (Lifetime ' a) mut (TypePath (Path (PathSegment T))))"},
    {"&&T", "(TypeReference & (TypeReference & (TypePath (Path (PathSegment T)))))"},
    {"*const T", "(TypePtr * const (TypePath (Path (PathSegment T))))"},
    {"*mut [u8]", "(TypePtr * mut (TypeSlice [(TypePath (Path (PathSegment u8)))]))"},
    {"[u8; 4]", "(TypeArray [(TypePath (Path (PathSegment u8))) ; 4])"},
    {"()", "(TypeTuple ())"},
    {"(A,)", "(TypeTuple ((TypePath (Path (PathSegment A))) ,))"},
    {"(A)", "(TypeParen ((TypePath (Path (PathSegment A)))))"},
    {"(A, B)",
     "(TypeTuple ((TypePath (Path (PathSegment A))) , (TypePath (Path (PathSegment B)))))"},
    {"!", "(TypeNever !)"},
    {"_", "(TypeInfer _)"},
    {"m!(x)", "(TypeMacro (MacroCall (Path (PathSegment m)) ! (x)))"},
    {"for<'a> fn(&'a u8, ...) -> u8",
     "(TypeFnPtr (ForLifetimes for (Generics < (LifetimeParam (Lifetime ' a)) >)) fn "
     "((FnPtrParam (TypeReference & (Lifetime ' a) (TypePath (Path (PathSegment u8))))) , "
     "(VariadicParam . . .)) (ReturnType - > (TypePath (Path (PathSegment u8)))))"},
    {"unsafe extern \"C\" fn(x: i32, _: u8, #[a] args: ...)",
     "(TypeFnPtr unsafe (Abi extern \"C\") fn ((FnPtrParam (Name x) : (TypePath (Path "
     "(PathSegment i32)))) , (FnPtrParam (Name _) : (TypePath (Path (PathSegment u8)))) , "
     "(VariadicParam (Attribute # [(AttrMeta (Path (PathSegment a)))]) (Name args) : . . .)))"},
    {"extern fn()", "(TypeFnPtr (Abi extern) fn ())"},
    // Empty slots, as a derive receives the parameters `#[cfg]` removed: their commas.
    {"fn(, u16)", "(TypeFnPtr fn (, (FnPtrParam (TypePath (Path (PathSegment u16))))))"},
    {"extern \"C\" fn(, , x: u8, , ..., ,)",
     "(TypeFnPtr (Abi extern \"C\") fn (, , (FnPtrParam (Name x) : (TypePath (Path (PathSegment "
     "u8)))) , , (VariadicParam . . .) , ,))"},
    {"impl Iterator<Item = u8> + use<'a, T, Self>",
     "(TypeImplTrait impl (Bounds (TraitBound (Path (PathSegment Iterator (GenericArgs < "
     "(AssocEquality Item = (TypePath (Path (PathSegment u8)))) >)))) + (UseBound use < "
     "(Lifetime ' a) , T , Self >)))"},
    {"dyn for<'a> Fn(&'a u8)",
     "(TypeTraitObject dyn (Bounds (TraitBound (ForLifetimes for (Generics < (LifetimeParam "
     "(Lifetime ' a)) >)) (Path (PathSegment Fn (ParenthesizedArgs ((TypeReference & "
     "(Lifetime ' a) (TypePath (Path (PathSegment u8)))))))))))"},
    {"for<'a> Fn(&'a u8) + Send",
     "(TypeTraitObject (Bounds (TraitBound (ForLifetimes for (Generics < (LifetimeParam "
     "(Lifetime ' a)) >)) (Path (PathSegment Fn (ParenthesizedArgs ((TypeReference & "
     "(Lifetime ' a) (TypePath (Path (PathSegment u8))))))))) + (TraitBound (Path "
     "(PathSegment Send)))))"},
    {"impl ?Sized + (?Sized) + 'a +",
     "(TypeImplTrait impl (Bounds (TraitBound ? (Path (PathSegment Sized))) + (TraitBound "
     "((TraitBound ? (Path (PathSegment Sized))))) + (Lifetime ' a) +))"},
    {"impl [const] Fn() + ~const X + const Y + async Fn() + !Z",
     "(TypeImplTrait impl (Bounds (TraitBound [const] (Path (PathSegment Fn "
     "(ParenthesizedArgs ())))) + (TraitBound ~ const (Path (PathSegment X))) + (TraitBound "
     "const (Path (PathSegment Y))) + (TraitBound async (Path (PathSegment Fn "
     "(ParenthesizedArgs ())))) + (TraitBound ! (Path (PathSegment Z)))))"},
    // After `&`, `+` cannot continue the type: the parse stops before it.
    {"&dyn A + B", "error 1:7-1:7: unexpected token"},
};

// The last row expects an error that does not come from parse_type: the type ends before `+`, and
// parse_all then rejects the leftover token.
TEST(ParseTypes, TreeShapes) { expect_trees(kTypeCases, parse_type); }

// In a type `Vec<T>` is enough, but in an expression `<` could be a comparison, so only `::<`
// opens arguments. The two error rows come from the end check in parse_all: parse_path succeeds
// with `a` or `f` and leaves `<` at column 2 or `(` at column 1.
TEST(ParseTypes, ExpressionPathsTakeArgumentsOnlyAfterColons) {
  const Case cases[] = {
      {"Vec::<T>::new",
       "(Path (PathSegment Vec (GenericArgs : : < (TypePath (Path (PathSegment T))) >)) : : "
       "(PathSegment new))"},
      {"<T as Tr>::f",
       "(Path (QSelf < (TypePath (Path (PathSegment T))) as (Path (PathSegment Tr)) >) : : "
       "(PathSegment f))"},
      {"super::super::w", "(Path (PathSegment super) : : (PathSegment super) : : (PathSegment w))"},
      // `<` after a segment is a comparison for the expression parser to take.
      {"a < b", "error 1:2-1:2: unexpected token"},
      {"f(x)", "error 1:1-1:1: unexpected token"},
  };
  expect_trees(cases, parse_expr_path);
}

// The path must look past `::` before taking it. In `a::{b}` and `a::*` the leftover token is the
// first colon, at column 1, so the whole separator is still there for whoever parses the use tree.
// In `a::b<T>` the path ends after `b` and `<` at column 4 is left over.
TEST(ParseTypes, ModulePathsStopBeforeUseTreeTails) {
  const Case cases[] = {
      {"a::b", "(Path (PathSegment a) : : (PathSegment b))"},
      {"a::{b}", "error 1:1-1:1: unexpected token"},
      {"a::*", "error 1:1-1:1: unexpected token"},
      {"a::b<T>", "error 1:4-1:4: unexpected token"},
  };
  expect_trees(cases, parse_mod_path);
}

// Columns count from 0, so the `V` in `HashMap<K V>` is at column 10. When the input ends outside
// any group there is no token to point at and the position reads `call site`; this includes
// `Vec<T`, since angle brackets are no token groups. In `[u8; ]` the tokens end inside a real
// group, and the closing bracket at column 5 is reported.
TEST(ParseTypes, ErrorsPointAtTheOffendingToken) {
  const Case cases[] = {
      {"Vec<T", "error call site-call site: unexpected end of input, expected `,` or `>`"},
      {"HashMap<K V>", "error 1:10-1:10: expected `,` or `>`"},
      {"Vec<T,,>", "error 1:6-1:6: expected type"},
      {"&", "error call site-call site: unexpected end of input, expected type"},
      {"*u8", "error 1:1-1:1: expected `mut` or `const`"},
      {"impl", "error call site-call site: unexpected end of input, expected a trait bound"},
      {"dyn ?", "error call site-call site: unexpected end of input, expected identifier"},
      {"[u8; ]", "error 1:5-1:5: unexpected end of input, expected an expression"},
      {"[u8, 3]", "error 1:3-1:3: expected `;`"},
      {"(A B)", "error 1:3-1:3: expected `,`"},
      {"<T as>::X", "error 1:5-1:5: expected identifier"},
      {"<T>", "error call site-call site: unexpected end of input, expected `::`"},
      {"a::", "error call site-call site: unexpected end of input, expected identifier"},
      {"a::fn", "error 1:3-1:3: expected identifier, found keyword `fn`"},
      {"Fn(u8) ->", "error call site-call site: unexpected end of input, expected type"},
      {"fn(u8 u8)", "error 1:6-1:6: expected `,`"},
      {"impl use<'a, 3>", "error 1:13-1:13: expected identifier"},
      {",", "error 1:0-1:0: expected type"},
  };
  // Comparing the full text fixes message and position together, so rewording a parser message
  // means updating these rows.
  expect_trees(cases, parse_type);
}

// `$t:ty`, `$p:path` and expression fragments arrive as none-delimited groups.
TEST(ParseTypes, NoneDelimitedGroups) {
  // Shared by several of the blocks below; none_group takes its stream by value, so each use wraps
  // a copy and `ty` stays intact.
  TokenStream ty = lex("Vec<u8>");
  {
    // The whole input is a single token here, the group itself.
    TokenStream input = {none_group(ty)};
    auto r = parse_all(input, parse_type);
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(debug_tree(r.value()),
              "(TypeGroup «(TypePath (Path (PathSegment Vec (GenericArgs < (TypePath "
              "(Path (PathSegment u8))) >))))»)");
    // element() goes one step down, from the TypeGroup to the type that the group holds.
    EXPECT_EQ(ast::Type(r.value()).element()->kind(), SyntaxKind::TypePath);
  }
  {
    // `&$t` and `[$t; 2]`.
    TokenStream input = lex("& x");
    // Replaces `x`, the last token, so the parser sees `&` followed by a group.
    input.back() = none_group(ty);
    auto r = parse_all(input, parse_type);
    ASSERT_TRUE(r.ok());
    // The reference keeps the group as its operand and does not unwrap it, otherwise the tree
    // could not print back the group.
    EXPECT_EQ(ast::Type(r.value()).element()->kind(), SyntaxKind::TypeGroup);
  }
  {
    // `$p::Item` where `$p` is `a::b`, in a trait bound.
    TokenStream input = lex("impl x::Item");
    // The tokens are `impl`, `x`, `:`, `:` and `Item`, so index 1 is the placeholder for the path.
    input[1] = none_group(lex("a::b"));
    auto r = parse_all(input, parse_type);
    ASSERT_TRUE(r.ok());
    // Both optionals are dereferenced unchecked, relying on the input being an `impl` type whose
    // first bound is a trait.
    const ast::Bounds bounds(*ast::Type(r.value()).bounds());
    const ast::Path path = *bounds.bounds().first()->trait_path();
    std::vector<std::string> names;
    // The path has a group with two segments followed by one written segment; segments() has to
    // flatten them into a, b, Item for callers that look at names.
    for (ast::PathSegment s : path.segments()) names.emplace_back(s.ident().text());
    EXPECT_EQ(names, (std::vector<std::string>{"a", "b", "Item"}));
  }
  {
    // `S<$n>` where `$n` is a literal or an expression: a const argument; `S<$t>`: a type.
    for (const char* inner : {"3", "-1", "{ N }"}) {
      TokenStream input = lex("S<x>");
      // `S<x>` lexes to `S`, `<`, `x` and `>`, so index 2 is the argument.
      input[2] = none_group(lex(inner));
      auto r = parse_all(input, parse_type);
      ASSERT_TRUE(r.ok()) << inner;
      // generic_args() returns a pointer to a node of the parsed tree, which is why the result is
      // kept in `r` until the check is done.
      const Syntax* args = ast::Type(r.value()).path()->segments().front().generic_args();
      EXPECT_EQ(ast::GenericArgs(*args).args().first()->kind(), SyntaxKind::ConstArg) << inner;
    }
    TokenStream input = lex("S<x>");
    input[2] = none_group(ty);
    auto r = parse_all(input, parse_type);
    ASSERT_TRUE(r.ok());
    const Syntax* args = ast::Type(r.value()).path()->segments().front().generic_args();
    // The same position with a type in the group has to stay a type argument, so being grouped
    // does not by itself make an argument a constant.
    EXPECT_EQ(ast::GenericArgs(*args).args().first()->kind(), SyntaxKind::TypeGroup);
  }
  {
    // Grouped, `dyn A + B` is one operand of `&`, where the bare text is an error; a
    // qualified path takes a group as its self type.
    EXPECT_EQ(testing::tree_of_tokens(testing::with_fragment("&x", 1, "dyn A + B"), parse_type),
              "(TypeReference & (TypeGroup «(TypeTraitObject dyn (Bounds (TraitBound (Path "
              "(PathSegment A))) + (TraitBound (Path (PathSegment B)))))»))");
    EXPECT_EQ(
        testing::tree_of_tokens(testing::with_fragment("<x as Tr>::X", 1, "[u8]"), parse_type),
        "(TypePath (Path (QSelf < (TypeGroup «(TypeSlice [(TypePath (Path (PathSegment "
        "u8)))])») as (Path (PathSegment Tr)) >) : : (PathSegment X)))");
  }
  {
    // A group whose contents are not a whole type is an error, not a partial parse.
    TokenStream input = {none_group(lex("u8 u8"))};
    // Only the failure is asserted. Had the parser stopped after the first `u8` and dropped the
    // rest, the type would have lost tokens without notice.
    EXPECT_FALSE(parse_all(input, parse_type).ok());
  }
}

// What the parser builds for types and paths, read through their views.
TEST(ParseTypes, Views) {
  // The input combines a lifetime, `mut` and a tuple, so each accessor has a sibling it must not
  // confuse with its own part.
  auto r = parse_all(lex("&'a mut (A, B)"), parse_type);
  ASSERT_TRUE(r.ok());
  const ast::Type ref(r.value());
  EXPECT_TRUE(is_type(ref.syntax()));
  EXPECT_TRUE(ref.is_mut());
  // Checked with ASSERT because the next line dereferences the optional.
  ASSERT_TRUE(ref.lifetime());
  // text() includes the apostrophe, although the lifetime consists of two tokens, `'` and `a`.
  EXPECT_EQ(ref.lifetime()->text(), "'a");
  const ast::Type tuple = *ref.element();
  std::vector<std::string> elements;
  // Only the element types are visited; the comma between them stays in the tree but not in this
  // range.
  for (ast::Type t : tuple.tuple_elements()) elements.emplace_back(to_string(print(t.syntax())));
  EXPECT_EQ(elements, (std::vector<std::string>{"A", "B"}));
  // An empty tuple gives an empty range, not an error or a single blank element.
  EXPECT_TRUE(ast::Type(parse_all(lex("()"), parse_type).value()).tuple_elements().empty());

  // The leading `::` is inside the angle brackets and belongs to the trait path `::a::Tr`. The
  // outer path starts with the qualified self type, so it must not report a leading colon.
  auto q = parse_all(lex("<T as ::a::Tr>::X"), parse_type);
  ASSERT_TRUE(q.ok());
  const ast::Path path = *ast::Type(q.value()).path();
  EXPECT_NE(path.qself(), nullptr);
  EXPECT_FALSE(path.has_leading_colon());
  // Only one segment named X is written outside the brackets, but a qualified path is more than a
  // bare identifier, so is_ident has to say no.
  EXPECT_FALSE(path.is_ident("X"));

  auto f = parse_all(lex("Fn(u8) -> bool"), parse_type);
  ASSERT_TRUE(f.ok());
  const ast::PathSegment seg = ast::Type(f.value()).path()->segments().front();
  // Arguments in parentheses and in angle brackets have separate accessors, and for a segment like
  // `Fn(u8)` only the first may return a node.
  ASSERT_NE(seg.parenthesized_args(), nullptr);
  EXPECT_EQ(seg.generic_args(), nullptr);
  const Syntax* ret = seg.parenthesized_args()->child(SyntaxKind::ReturnType);
  ASSERT_NE(ret, nullptr);
  // The arrow comes before the type among the children of ReturnType, so the last child is the
  // type itself.
  EXPECT_EQ(to_string(print(ret->children().back())), "bool");

  // One argument of each sort: a plain lifetime, an equality and a constraint.
  auto a = parse_all(lex("I<'a, Item = u8, T: Copy>"), parse_type);
  ASSERT_TRUE(a.ok());
  const Syntax* args = ast::Type(a.value()).path()->segments().front().generic_args();
  std::vector<ast::GenericArg> list;
  for (ast::GenericArg arg : ast::GenericArgs(*args).args()) list.push_back(arg);
  // The count excludes commas, and the indexing below depends on it.
  ASSERT_EQ(list.size(), 3u);
  EXPECT_TRUE(list[0].as_lifetime());
  // Null means that the argument is not an associated item; this is the normal answer for a
  // lifetime.
  EXPECT_EQ(list[0].assoc_value(), nullptr);
  // For `Item = u8` the value is what follows `=`, and for `T: Copy` below it is the bound list
  // after `:`, so one accessor serves both forms.
  EXPECT_EQ(to_string(print(*list[1].assoc_value())), "u8");
  // The `u8` in `Item = u8` is a type, yet the argument as a whole is not, so callers collecting
  // type arguments skip it.
  EXPECT_FALSE(list[1].as_type());
  EXPECT_EQ(to_string(print(*list[2].assoc_value())), "Copy");

  // A parenthesized bound holds its path one level down.
  auto b = parse_all(lex("impl (?Sized) + 'a"), parse_type);
  ASSERT_TRUE(b.ok());
  std::vector<ast::Bound> bounds;
  for (ast::Bound bound : ast::Bounds(*ast::Type(b.value()).bounds()).bounds()) {
    bounds.push_back(bound);
  }
  // `+` is not counted, leaving the parenthesised bound and the lifetime.
  ASSERT_EQ(bounds.size(), 2u);
  // trait_path() looks inside the parentheses and past the `?`, so callers get `Sized` however the
  // bound was written.
  EXPECT_TRUE(bounds[0].trait_path()->is_ident("Sized"));
  // A lifetime bound has no trait, so callers must test the result before dereferencing it.
  EXPECT_FALSE(bounds[1].trait_path());
}

// `prefix open^depth core close^depth`. A shape nesting through groups (`delim` set; `open`
// and `close` are what stands outside each group) is built tree by tree, since the lexer
// refuses nesting past the same limit the parser has.
struct Deep {
  // Written once in front of all the nesting, as `dyn ` is before nested parenthesised bounds, and
  // not counted in the depth.
  const char* prefix;
  // Repeated `depth` times. A trailing space, as in `*const `, keeps the keyword from running into
  // the name that follows.
  const char* open;
  // The innermost content, written once.
  const char* core;
  // Repeated as often as `open`, and empty for prefix forms such as `&`.
  const char* close;
  // Left empty for shapes that nest through punctuation alone; those can be written as flat text
  // and lexed in one go.
  std::optional<Delimiter> delim;
};

// Returns the shape nested `depth` times, by one of two routes. With a delimiter the groups are
// stacked from the inside out: open `Fn`, core `T`, parentheses and depth 2 give `Fn(Fn(T))`.
// Without one the text is concatenated and lexed: open `Vec<`, close `>` and depth 2 give
// `Vec<Vec<T>>`.
TokenStream deep_tokens(const Deep& d, int depth) {
  TokenStream out;
  if (d.delim) {
    // Starts with the core; after each pass `inner` holds everything built so far.
    TokenStream inner = lex(d.core);
    for (int i = 0; i < depth; ++i) {
      TokenStream level = lex(d.open);
      // `inner` is moved from here and filled again at the end of the pass, so nothing may read it
      // in between.
      level.push_back(TokenTree::group(*d.delim, std::move(inner), Span::call_site()));
      // The temporary stream lives until the loop ends, so its tokens can be moved out instead of
      // copied.
      for (TokenTree& t : lex(d.close)) level.push_back(std::move(t));
      inner = std::move(level);
    }
    // The prefix is added after the loop, otherwise it would be repeated on every level.
    out = lex(d.prefix);
    for (TokenTree& t : inner) out.push_back(std::move(t));
    return out;
  }
  std::string text = d.prefix;
  // All openings come first and all closings last, with the core between them, which is correct
  // because each level uses the same pair.
  for (int i = 0; i < depth; ++i) text += d.open;
  text += d.core;
  for (int i = 0; i < depth; ++i) text += d.close;
  return lex(text);
}

// A `$lt:lifetime` fragment arrives as a none-delimited group holding `'` and the name; it
// stands wherever a written lifetime does. A group holding more, or a type, stays a type.
TEST(ParseTypes, LifetimeFragments) {
  // `NONE(...)` marks the groups, and `$a` in a tree is one such group around `'a`. The row with a
  // group inside a group spells its tree out, since `$a` covers a single layer only. Whether a
  // group is a lifetime depends on its entire contents: `'a` alone is one, `'a + Send` is a trait
  // object type, and `'a u8` is neither and fails on the token left over.
  const Case cases[] = {
      {"&NONE('a) u8", "(TypeReference & $a (TypePath (Path (PathSegment u8))))"},
      {"&NONE('a) mut u8", "(TypeReference & $a mut (TypePath (Path (PathSegment u8))))"},
      {"Cow<NONE('a), str>",
       "(TypePath (Path (PathSegment Cow (GenericArgs < $a , (TypePath (Path (PathSegment "
       "str))) >))))"},
      {"dyn Tr + NONE('a)",
       "(TypeTraitObject dyn (Bounds (TraitBound (Path (PathSegment Tr))) + $a))"},
      {"impl NONE('a) + Tr",
       "(TypeImplTrait impl (Bounds $a + (TraitBound (Path (PathSegment Tr)))))"},
      {"NONE('a) + Tr", "(TypeTraitObject (Bounds $a + (TraitBound (Path (PathSegment Tr)))))"},
      {"impl Sized + use<NONE('a), T>",
       "(TypeImplTrait impl (Bounds (TraitBound (Path (PathSegment Sized))) + (UseBound use < $a "
       ", T >)))"},
      {"for<NONE('a)> fn(&NONE('a) u8)",
       "(TypeFnPtr (ForLifetimes for (Generics < (LifetimeParam $a) >)) fn ((FnPtrParam "
       "(TypeReference & $a (TypePath (Path (PathSegment u8)))))))"},
      {"dyn for<NONE('a)> Fn(&'a u8)",
       "(TypeTraitObject dyn (Bounds (TraitBound (ForLifetimes for (Generics < (LifetimeParam $a) "
       ">)) (Path (PathSegment Fn (ParenthesizedArgs ((TypeReference & (Lifetime ' a) (TypePath "
       "(Path (PathSegment u8)))))))))))"},
      {"Box<dyn Fn(&NONE('a) u8) -> &NONE('a) u8 + NONE('a)>",
       "(TypePath (Path (PathSegment Box (GenericArgs < (TypeTraitObject dyn (Bounds (TraitBound "
       "(Path (PathSegment Fn (ParenthesizedArgs ((TypeReference & $a (TypePath (Path "
       "(PathSegment u8))))) (ReturnType - > (TypeReference & $a (TypePath (Path (PathSegment "
       "u8))))))))) + $a)) >))))"},
      // Handed on through another macro's fragment, the group may sit inside another.
      {"&NONE(NONE('a)) u8",
       "(TypeReference & (Lifetime «(Lifetime «(Lifetime ' a)»)») (TypePath (Path (PathSegment "
       "u8))))"},
      // `$t:ty` fragments: a type, even one that starts with a lifetime.
      {"&NONE(u8)", "(TypeReference & (TypeGroup «(TypePath (Path (PathSegment u8)))»))"},
      {"Box<NONE('a + Send)>",
       "(TypePath (Path (PathSegment Box (GenericArgs < (TypeGroup «(TypeTraitObject (Bounds "
       "(Lifetime ' a) + (TraitBound (Path (PathSegment Send)))))») >))))"},
      {"&NONE('a u8)", "error unexpected token"},
  };
  // Fragment rows have no useful source positions, so the error row gives the message alone.
  testing::expect_fragment_trees(cases, parse_type);

  // The views read the name through the group.
  auto r = parse_all(testing::mark_none_groups(lex("&NONE(NONE('a)) u8")), parse_type);
  ASSERT_TRUE(r.ok());
  ASSERT_TRUE(ast::Type(r.value()).lifetime());
  ast::Lifetime lifetime = *ast::Type(r.value()).lifetime();
  // ident() gives the bare name and text() adds the apostrophe; both have to pass through the two
  // layers of groups.
  EXPECT_EQ(lifetime.ident().text(), "a");
  EXPECT_EQ(lifetime.text(), "'a");

  // Groups nested past the limit are refused, not walked.
  for (int depth : {kMaxNestingDepth - 8, kMaxNestingDepth + 8}) {
    // The input is put together as `&`, the nested groups and `u8`, because only the middle part
    // is repeated.
    TokenStream input = lex("&");
    // Wraps `'a` in `depth` none-delimited groups, eight fewer or eight more than the limit. The
    // margin keeps the check independent of how many levels the reference itself uses.
    TokenStream group = testing::nest_tokens("NONE(HOLE)", "'a", depth);
    input.insert(input.end(), group.begin(), group.end());
    input.push_back(lex("u8").front());
    auto deep = parse_all(input, parse_type);
    // Below the limit the lifetime must still be found through all the groups, not merely be
    // accepted by the parser.
    if (depth < kMaxNestingDepth) {
      ASSERT_TRUE(deep.ok()) << depth;
      EXPECT_TRUE(ast::Type(deep.value()).lifetime());
    } else {
      ASSERT_FALSE(deep.ok()) << depth;
      // Reading the error requires a failed result, so the ASSERT above has to stay ahead of it.
      EXPECT_EQ(deep.error().messages()[0].text, nesting_limit_message());
    }
  }
}

// Each construct nests 256 levels deep and refuses 300 with the nesting error.
TEST(ParseTypes, NestingLimit) {
  // Each row recurses through a different part of the type grammar, so a part that forgot to count
  // its depth would show up as its own failing row. Two levels of the qualified path row, for
  // example, read `<<T>::X>::X`, and two of the function pointer row read `fn() -> fn() -> T`.
  const Deep shapes[] = {
      {"", "&", "T", "", {}},
      {"", "*const ", "T", "", {}},
      {"", "Vec<", "T", ">", {}},
      {"", "fn() -> ", "T", "", {}},
      {"", "<", "T", ">::X", {}},
      {"", "I<A = ", "T", ">", {}},
      {"", "impl I<", "T", ">", {}},
      {"", "", "T", "", Delimiter::Bracket},
      {"", "", "T", "", Delimiter::Parenthesis},
      {"", "", "T", "", Delimiter::None},
      {"dyn ", "", "T", "", Delimiter::Parenthesis},
      {"", "Fn", "T", "", Delimiter::Parenthesis},
  };
  for (const Deep& d : shapes) {
    // Labels a failure with the shape, for instance `Vec<...>`, instead of printing hundreds of
    // tokens.
    std::string name = std::string(d.prefix) + d.open + "..." + d.close;
    // 256 is the deepest nesting that must be accepted, and 300 lies clearly beyond it for all
    // these shapes.
    for (int depth : {256, 300}) {
      auto r = parse_all(deep_tokens(d, depth), parse_type);
      if (depth == 256) {
        // EXPECT lets the loop go on to the deeper case even if this one fails.
        EXPECT_TRUE(r.ok()) << name;
      } else {
        ASSERT_FALSE(r.ok()) << name;
        // Comparing with the shared message rules out a refusal for another reason, such as a
        // badly assembled token stream.
        EXPECT_EQ(r.error().messages()[0].text, nesting_limit_message()) << name;
      }
    }
  }
}

// Forms rustc's parser takes, some only to reject them later with its own message
// (unstable syntax behind a feature gate); printing them back lets the user see it.
TEST(ParseTypes, FormsRustcsParserTakes) {
  // Two decisions here depend on what follows. `(Tr)` is a parenthesised type, but `(Tr)+` is a
  // trait object whose first bound is in parentheses; that is why `(u8, u8) + Send` fails at the
  // comma, column 3, where a bound would have to close. `pin` is a modifier in `&'a pin const T`,
  // whereas in `&pin` nothing follows and it is an ordinary type name.
  const Case cases[] = {
      // A parenthesised bound starts a trait object when `+` follows it.
      {"Box<(Fn(u8) -> u8) + 'static + Send>",
       "(TypePath (Path (PathSegment Box (GenericArgs < (TypeTraitObject (Bounds (TraitBound "
       "((TraitBound (Path (PathSegment Fn (ParenthesizedArgs ((TypePath (Path (PathSegment "
       "u8)))) (ReturnType - > (TypePath (Path (PathSegment u8)))))))))) + (Lifetime ' static) + "
       "(TraitBound (Path (PathSegment Send))))) >))))"},
      {"(for<'a> Tr<'a>) + Send",
       "(TypeTraitObject (Bounds (TraitBound ((TraitBound (ForLifetimes for (Generics < "
       "(LifetimeParam (Lifetime ' a)) >)) (Path (PathSegment Tr (GenericArgs < (Lifetime ' a) "
       ">)))))) + (TraitBound (Path (PathSegment Send)))))"},
      {"(Tr)", "(TypeParen ((TypePath (Path (PathSegment Tr)))))"},
      {"(u8, u8) + Send", "error 1:3-1:3: unexpected token"},
      // A bound list may end with `+`.
      {"Box<Debug+>",
       "(TypePath (Path (PathSegment Box (GenericArgs < (TypeTraitObject (Bounds (TraitBound "
       "(Path (PathSegment Debug))) +)) >))))"},
      {"(Tr)+", "(TypeTraitObject (Bounds (TraitBound ((TraitBound (Path (PathSegment Tr))))) +))"},
      {"dyn Debug + Send +",
       "(TypeTraitObject dyn (Bounds (TraitBound (Path (PathSegment Debug))) + (TraitBound (Path "
       "(PathSegment Send))) +))"},
      // Pinned references and unsafe binders (unstable).
      {"&'a pin const T",
       "(TypeReference & (Lifetime ' a) pin const (TypePath (Path (PathSegment T))))"},
      {"&pin", "(TypeReference & (TypePath (Path (PathSegment pin))))"},
      {"unsafe<'a> &'a u8",
       "(TypeUnsafeBinder unsafe (Generics < (LifetimeParam (Lifetime ' a)) >) (TypeReference & "
       "(Lifetime ' a) (TypePath (Path (PathSegment u8)))))"},
      // Constraints on return types of methods (unstable) and on `Fn` sugar.
      {"Tr<method(..): Send, Fn(u8) -> u8 = u8>",
       "(TypePath (Path (PathSegment Tr (GenericArgs < (AssocConstraint method (ParenthesizedArgs "
       "(. .)) : (Bounds (TraitBound (Path (PathSegment Send))))) , (AssocEquality Fn "
       "(ParenthesizedArgs ((TypePath (Path (PathSegment u8)))) (ReturnType - > (TypePath (Path "
       "(PathSegment u8))))) = (TypePath (Path (PathSegment u8)))) >))))"},
  };
  // These forms must also print back unchanged, which parse_all checks for every row that parses.
  expect_trees(cases, parse_type);
  // The binders of unsafe binder types count as nesting.
  TokenStream deep = testing::nest_tokens("unsafe<> HOLE", "u8", kMaxNestingDepth + 1);
  // The empty binder `unsafe<>` keeps each level small, and one level above the limit is enough to
  // be refused. If binders were not counted, this input would parse.
  EXPECT_NE(testing::tree_of_tokens(deep, parse_type).find("nested too deeply"), std::string::npos);
}

}  // namespace
}  // namespace holdfast::syntax
