// Items, generics and where clauses: tree shapes, fragments, errors, depth, accessors.
#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <vector>

#include "parse_test_support.hpp"
#include "syntax/ast/generics.hpp"
#include "syntax/ast/items.hpp"
#include "syntax/parse/expressions.hpp"
#include "syntax/parse/generics.hpp"
#include "syntax/parse/items.hpp"
#include "syntax/parse/types.hpp"

namespace holdfast::syntax {
namespace {

using testing::lex;
using testing::none_group;
using testing::parse_all;
using testing::Source;
using testing::tree_of;

using Case = testing::TreeCase;
using testing::expect_trees;

// The printed text of an element or view, for accessor checks.
std::string text_of(const Syntax* element) {
  // A null pointer becomes the text "<null>", so a check on an absent element fails with a
  // readable mismatch instead of dereferencing null. What comes back for a real element is its
  // printed tokens joined by `to_string`, for example "Vec < T >", and not the nested shape that
  // `debug_tree` gives.
  return element ? std::string(to_string(print(*element))) : "<null>";
}
// Forwards to the pointer overload, so a view and a raw element print the same way. A view has an
// element behind it, which is why the "<null>" case cannot arise from here.
std::string text_of(const ast::View& view) { return text_of(&view.syntax()); }
template <class V>
std::string text_of(const ast::Optional<V>& view) {
  // An empty optional gives the same "<null>" as a null pointer. A full one is unwrapped first and
  // then printed through the `View` overload.
  return view ? text_of(*view) : "<null>";
}

// Parses the whole of `text` as one item for tests that care about the views and not about
// parsing. It returns a value, so it cannot use the fatal `ASSERT_` macros, which need a function
// returning void. A failed parse is recorded with `EXPECT_TRUE`, and the caller still gets a tree
// to go on with.
Syntax must_parse_item(std::string_view text) {
  auto r = parse_all(lex(text), parse_item);
  EXPECT_TRUE(r.ok()) << text;
  // The tree is moved out of the result only after `ok()` has been checked. On failure a bare
  // `OpaqueItem` node stands in, so later accessor checks in the same test may fail too; the first
  // failure, which prints `text`, is the one to read.
  return r.ok() ? std::move(r).value() : Syntax::node(SyntaxKind::OpaqueItem);
}

// In the expected text each node is written as `(Kind children...)` and each token as itself, so
// `'a` shows as the two tokens `' a`. Separators are kept as children of the list they separate,
// which lets the tree print back to the input.
TEST(ParseGenerics, ParametersAndWhereClauses) {
  // Empty input is accepted and gives a `Generics` node without children, while `<>` keeps its two
  // angle tokens. `<T:>` still gets a `Bounds` node, though an empty one. Error positions are line
  // and zero-based column: in `<const N>` the `<` is column 0 and the `>` column 8, so a missing
  // `:` is reported at 1:8. Input that ends outside a group has no token to point at and is
  // reported at the call site.
  const Case generics[] = {
      {"<'a: 'b + 'c, #[cfg(x)] T: ?Sized + Tr<'a> = Vec<T>, const N: usize = 3, U,>",
       "(Generics < (LifetimeParam (Lifetime ' a) : (Bounds (Lifetime ' b) + (Lifetime ' c))) , "
       "(TypeParam (Attribute # [(AttrMeta (Path (PathSegment cfg)) (AttrArgs (x)))]) (Name T) : "
       "(Bounds (TraitBound ? (Path (PathSegment Sized))) + (TraitBound (Path (PathSegment Tr "
       "(GenericArgs < (Lifetime ' a) >))))) = (TypePath (Path (PathSegment Vec (GenericArgs < "
       "(TypePath (Path (PathSegment T))) >))))) , (ConstParam const (Name N) : (TypePath (Path "
       "(PathSegment usize))) = (ConstArg 3)) , (TypeParam (Name U)) , >)"},
      {"<>", "(Generics < >)"},
      {"<T:>", "(Generics < (TypeParam (Name T) : (Bounds)) >)"},
      {"", "(Generics)"},
      {"<T", "error call site-call site: unexpected end of input, expected `,` or `>`"},
      {"<const N>", "error 1:8-1:8: expected `:`"},
      {"<fn>", "error 1:1-1:1: expected identifier, found keyword `fn`"},
  };
  expect_trees(generics, parse_generics);

  // A predicate that starts with a lifetime becomes a `LifetimePredicate`, and one that starts
  // with a type, with or without `for<...>` before it, a `TypePredicate`. The binder of `for<'a>`
  // reuses the `Generics` node. Trailing `,` and `+` stay in the tree, a lone `where` is valid,
  // and no input at all gives an empty `WhereClause`.
  const Case wheres[] = {
      {"where T: Copy, 'a: 'b, for<'a> F: Fn(&'a T) -> &'a T, Vec<T>: Tr,",
       "(WhereClause where (TypePredicate (TypePath (Path (PathSegment T))) : (Bounds (TraitBound "
       "(Path (PathSegment Copy))))) , (LifetimePredicate (Lifetime ' a) : (Bounds (Lifetime ' "
       "b))) "
       ", (TypePredicate (ForLifetimes for (Generics < (LifetimeParam (Lifetime ' a)) >)) "
       "(TypePath (Path (PathSegment F))) : (Bounds (TraitBound (Path (PathSegment Fn "
       "(ParenthesizedArgs ((TypeReference & (Lifetime ' a) (TypePath (Path (PathSegment T))))) "
       "(ReturnType - > (TypeReference & (Lifetime ' a) (TypePath (Path (PathSegment "
       "T))))))))))) , (TypePredicate (TypePath (Path (PathSegment Vec (GenericArgs < (TypePath "
       "(Path (PathSegment T))) >)))) : (Bounds (TraitBound (Path (PathSegment Tr))))) ,)"},
      {"where", "(WhereClause where)"},
      {"where T: A + B +",
       "(WhereClause where (TypePredicate (TypePath (Path (PathSegment T))) : (Bounds (TraitBound "
       "(Path (PathSegment A))) + (TraitBound (Path (PathSegment B))) +)))"},
      {"", "(WhereClause)"},
      {"where T", "error call site-call site: unexpected end of input, expected `:`"},
      {"where 'a", "error call site-call site: unexpected end of input, expected `:`"},
  };
  expect_trees(wheres, parse_where_clause);
}

// Forms rustc's parser takes, some only to reject them later with its own message
// (equality predicates; unstable syntax behind a feature gate); printing them back lets
// the user see it.
TEST(ParseItems, FormsRustcsParserTakes) {
  // A `=` counts as an equality only directly after the bounded type. In `where T: Copy = u8` the
  // bounds have already been read, so the `=` at column 14 is left over and reported as
  // unexpected. `==` is held as two separate `=` tokens. Attributes and a `for<...>` binder are
  // children of the predicate they precede.
  const Case predicates[] = {
      // The bounded type may be a trait object, with `+`.
      {"where dyn A + 'static: A, dyn 'static +: 'static + Copy",
       "(WhereClause where (TypePredicate (TypeTraitObject dyn (Bounds (TraitBound (Path "
       "(PathSegment A))) + (Lifetime ' static))) : (Bounds (TraitBound (Path (PathSegment A))))) "
       ", (TypePredicate (TypeTraitObject dyn (Bounds (Lifetime ' static) +)) : (Bounds (Lifetime "
       "' static) + (TraitBound (Path (PathSegment Copy))))))"},
      {"where T = U, for<'a> &'a T == u8",
       "(WhereClause where (EqualityPredicate (TypePath (Path (PathSegment T))) = (TypePath (Path "
       "(PathSegment U)))) , (EqualityPredicate (ForLifetimes for (Generics < (LifetimeParam "
       "(Lifetime ' a)) >)) (TypeReference & (Lifetime ' a) (TypePath (Path (PathSegment T)))) = "
       "= (TypePath (Path (PathSegment u8)))))"},
      {"where #[cfg(a)] T: Copy, #[b] 'a: 'b",
       "(WhereClause where (TypePredicate (Attribute # [(AttrMeta (Path (PathSegment cfg)) "
       "(AttrArgs (a)))]) (TypePath (Path (PathSegment T))) : (Bounds (TraitBound (Path "
       "(PathSegment Copy))))) , (LifetimePredicate (Attribute # [(AttrMeta (Path (PathSegment "
       "b)))]) (Lifetime ' a) : (Bounds (Lifetime ' b))))"},
      {"where T: Copy = u8", "error 1:14-1:14: unexpected token"},
  };
  for (const Case& c : predicates) {
    // The source text goes into the failure message because the loop runs many cases through this
    // one line.
    EXPECT_EQ(tree_of(c.text, [](Parser& p) { return parse_where_clause(p); }), c.tree) << c.text;
  }
  // In the alias, the equality predicate takes the first `=` and its type, and the second `=`
  // introduces the aliased type; the where clause must stop between them. The field case keeps
  // `unsafe` between visibility and name and the default value after the type, and the receiver
  // keeps `pin const` between the lifetime and `self`.
  const Case items[] = {
      // An equality predicate, then the alias's `=`.
      {"type A<T> where T = u8 = u8;",
       "(TypeAlias (Visibility) type (Name A) (Generics < (TypeParam (Name T)) >) (WhereClause "
       "where (EqualityPredicate (TypePath (Path (PathSegment T))) = (TypePath (Path (PathSegment "
       "u8))))) = (TypePath (Path (PathSegment u8))) ;)"},
      {"struct S { pub unsafe b: u8 = 1 }",
       "(Struct (Visibility) struct (Name S) (Generics) (WhereClause) (FieldsNamed {(Field "
       "(Visibility pub) unsafe (Name b) : (TypePath (Path (PathSegment u8))) = 1)}))"},
      {"fn g(&'a pin const self) {}",
       "(Fn (Visibility) fn (Name g) (Generics) ((SelfParam & (Lifetime ' a) pin const self)) "
       "(WhereClause) (Block {}))"},
  };
  expect_trees(items, parse_item);
  // The views see past the attributes of a predicate.
  Syntax f = must_parse_item("fn f<T>() where #[a] T: Copy {}");
  // The `Fn` and where clause views are temporaries that are gone after this statement. The list
  // kept here is read afterwards, so the tree it goes back to has to stay alive in the local `f`.
  auto predicates_of_f = ast::Fn(f).where_clause().predicates();
  // Fatal, because `first()` is dereferenced below and an empty list would have nothing to give.
  ASSERT_EQ(predicates_of_f.size(), 1u);
  EXPECT_EQ(text_of(predicates_of_f.first()->bounded_type()), "T");
  EXPECT_EQ(text_of(&predicates_of_f.first()->bounds()), "Copy");
}

// Edition-2015 code: `async`, `await`, `dyn` and `try` are identifiers, which rustc hands
// over as plain ones, and keywords only where the keyword's form follows; trait methods
// may leave parameters unnamed.
TEST(ParseItems, Edition2015KeywordsAreIdentifiers) {
  // The token after the word decides its role. `const async: u8` declares a constant named
  // `async`, because a `:` follows, while in `const async fn` it is a qualifier. Parameters are
  // told apart by their `:` in the same way: `(a, b): T` is a tuple pattern with a type, but `&'a
  // [T]` and `Vec<(A, B)>` have no `:` after them and become `AnonymousParam`. The comma inside
  // `(A, B)` belongs to the inner group and does not end the parameter.
  const Case items[] = {
      {"struct async<dyn> { try: dyn, await: u8 }",
       "(Struct (Visibility) struct (Name async) (Generics < (TypeParam (Name dyn)) >) "
       "(WhereClause) (FieldsNamed {(Field (Visibility) (Name try) : (TypePath (Path (PathSegment "
       "dyn)))) , (Field (Visibility) (Name await) : (TypePath (Path (PathSegment u8))))}))"},
      {"enum try { async(u8), dyn { await: u8 } }",
       "(Enum (Visibility) enum (Name try) (Generics) (WhereClause) (Variants {(Variant "
       "(Visibility) (Name async) (FieldsUnnamed ((Field (Visibility) (TypePath (Path "
       "(PathSegment u8))))))) , (Variant (Visibility) (Name dyn) (FieldsNamed {(Field "
       "(Visibility) (Name await) : (TypePath (Path (PathSegment u8))))}))}))"},
      {"const async: u8 = 1;",
       "(Const (Visibility) const (Name async) : (TypePath (Path (PathSegment u8))) = 1 ;)"},
      {"const async fn f() {}",
       "(Fn (Visibility) const async fn (Name f) (Generics) () (WhereClause) (Block {}))"},
      // Trait methods may leave parameters unnamed; a pattern always has its `:`.
      {"fn f(u8, &'a [T], Vec<(A, B)>, x: u8, (a, b): T);",
       "(Fn (Visibility) fn (Name f) (Generics) ((AnonymousParam (TypePath (Path (PathSegment "
       "u8)))) , (AnonymousParam (TypeReference & (Lifetime ' a) (TypeSlice [(TypePath (Path "
       "(PathSegment T)))]))) , (AnonymousParam (TypePath (Path (PathSegment Vec (GenericArgs < "
       "(TypeTuple ((TypePath (Path (PathSegment A))) , (TypePath (Path (PathSegment B))))) "
       ">))))) , (FnParam (IdentPat x) : (TypePath (Path (PathSegment u8)))) , (FnParam "
       "(TuplePat ((IdentPat a) , (IdentPat b))) : (TypePath (Path (PathSegment T))))) "
       "(WhereClause) ;)"},
      {"fn f(async: u8) -> dyn { try!(x); async + await }",
       "(Fn (Visibility) fn (Name f) (Generics) ((FnParam (IdentPat async) : (TypePath (Path "
       "(PathSegment u8))))) (ReturnType - > (TypePath (Path (PathSegment dyn)))) (WhereClause) "
       "(Block {(MacroStmt (MacroCall (Path (PathSegment try)) ! (x)) ;) (ExprStmt (BinaryExpr "
       "async + await))}))"},
  };
  expect_trees(items, parse_item);
  // `dyn` is a keyword here only when a bound follows it. Alone, or before the closing `>`, it is
  // an ordinary path. In `dyn + Send` it is the first bound of a trait object, so that node has no
  // `dyn` token of its own, whereas `dyn Send + 'a` does.
  const Case types[] = {
      {"dyn", "(TypePath (Path (PathSegment dyn)))"},
      {"Vec<dyn>",
       "(TypePath (Path (PathSegment Vec (GenericArgs < (TypePath (Path (PathSegment dyn))) "
       ">))))"},
      {"dyn + Send",
       "(TypeTraitObject (Bounds (TraitBound (Path (PathSegment dyn))) + (TraitBound (Path "
       "(PathSegment Send)))))"},
      {"dyn Send + 'a",
       "(TypeTraitObject dyn (Bounds (TraitBound (Path (PathSegment Send))) + (Lifetime ' a)))"},
      // A global path after `dyn` is read as from edition 2018 on (2015 reads `dyn::a::Tr`):
      // the tokens are the same either way.
      {"dyn ::a::Tr",
       "(TypeTraitObject dyn (Bounds (TraitBound (Path : : (PathSegment a) : : (PathSegment "
       "Tr)))))"},
      {"dyn (Tr)",
       "(TypeTraitObject dyn (Bounds (TraitBound ((TraitBound (Path (PathSegment Tr)))))))"},
  };
  expect_trees(types, parse_type);
  // For `try` and `async` before braces the contents of the braces decide. `{ x }` is a block, but
  // `{ a: 1, b }` and `{ 0: x }` begin with a field name or index and a `:`, which makes them
  // struct literals. `async.await` is an await expression whose operand is a plain identifier
  // named `async`.
  const Case expressions[] = {
      {"try!(x)", "(MacroExpr (MacroCall (Path (PathSegment try)) ! (x)))"},
      {"async.await", "(AwaitExpr async . await)"},
      {"try { x }", "(TryBlockExpr try (Block {(ExprStmt x)}))"},
      // Fields open a struct literal of a type so named.
      {"try { a: 1, b }",
       "(StructExpr (Path (PathSegment try)) {(StructExprField a : 1) , (StructExprField b)})"},
      {"async { 0: x }", "(StructExpr (Path (PathSegment async)) {(StructExprField 0 : x)})"},
      {"async move { dyn }", "(AsyncBlockExpr async move (Block {(ExprStmt dyn)}))"},
  };
  expect_trees(expressions, parse_expr);
}

// One case per item kind and qualifier; bodies stay `{}` and values single tokens, which
// is what this grammar hands to the expression and block grammars.
const Case kItemCases[] = {
    {"pub struct S<T> where T: Copy { #[pin] pub a: T, b: u8, }",
     "(Struct (Visibility pub) struct (Name S) (Generics < (TypeParam (Name T)) >) (WhereClause "
     "where (TypePredicate (TypePath (Path (PathSegment T))) : (Bounds (TraitBound (Path "
     "(PathSegment Copy)))))) (FieldsNamed {(Field (Attribute # [(AttrMeta (Path (PathSegment "
     "pin)))]) (Visibility pub) (Name a) : (TypePath (Path (PathSegment T)))) , (Field "
     "(Visibility) (Name b) : (TypePath (Path (PathSegment u8)))) ,}))"},
    {"struct T(pub u8, pub(crate) T, pub (u8)) where T: X;",
     "(Struct (Visibility) struct (Name T) (Generics) (FieldsUnnamed ((Field (Visibility pub) "
     "(TypePath (Path (PathSegment u8)))) , (Field (Visibility pub (crate)) (TypePath (Path "
     "(PathSegment T)))) , (Field (Visibility pub) (TypeParen ((TypePath (Path (PathSegment "
     "u8)))))))) (WhereClause where (TypePredicate (TypePath (Path (PathSegment T))) : (Bounds "
     "(TraitBound (Path (PathSegment X)))))) ;)"},
    {"struct U;", "(Struct (Visibility) struct (Name U) (Generics) (WhereClause) ;)"},
    {"struct D { a: u8 = 1 }",
     "(Struct (Visibility) struct (Name D) (Generics) (WhereClause) (FieldsNamed {(Field "
     "(Visibility) (Name a) : (TypePath (Path (PathSegment u8))) = 1)}))"},
    {"enum E<T> { #[a] A, B(T), C { x: u8 } = 3, }",
     "(Enum (Visibility) enum (Name E) (Generics < (TypeParam (Name T)) >) (WhereClause) "
     "(Variants {(Variant (Attribute # [(AttrMeta (Path (PathSegment a)))]) (Visibility) (Name "
     "A)) , (Variant (Visibility) (Name B) (FieldsUnnamed ((Field (Visibility) (TypePath (Path "
     "(PathSegment T))))))) , (Variant (Visibility) (Name C) (FieldsNamed {(Field (Visibility) "
     "(Name x) : (TypePath (Path (PathSegment u8))))}) = 3) ,}))"},
    {"union U { a: u8 }",
     "(Union (Visibility) union (Name U) (Generics) (WhereClause) (FieldsNamed {(Field "
     "(Visibility) (Name a) : (TypePath (Path (PathSegment u8))))}))"},
    {"pub(crate) const unsafe extern \"C\" fn f<T>(&'a mut self, x: T, ...) -> impl A + B "
     "where T: X;",
     "(Fn (Visibility pub (crate)) const unsafe (Abi extern \"C\") fn (Name f) (Generics < "
     "(TypeParam (Name T)) >) ((SelfParam & (Lifetime ' a) mut self) , (FnParam (IdentPat x) "
     ": (TypePath (Path (PathSegment T)))) , (VariadicParam . . .)) (ReturnType - > "
     "(TypeImplTrait impl (Bounds (TraitBound (Path (PathSegment A))) + (TraitBound (Path "
     "(PathSegment B)))))) (WhereClause where (TypePredicate (TypePath (Path (PathSegment T))) "
     ": (Bounds (TraitBound (Path (PathSegment X)))))) ;)"},
    {"fn drop(self: Pin<&mut Self>) {}",
     "(Fn (Visibility) fn (Name drop) (Generics) ((SelfParam self : (TypePath (Path "
     "(PathSegment Pin (GenericArgs < (TypeReference & mut (TypePath (Path (PathSegment "
     "Self)))) >)))))) (WhereClause) (Block {}))"},
    {"async gen fn f() {}",
     "(Fn (Visibility) async gen fn (Name f) (Generics) () (WhereClause) (Block {}))"},
    {"default fn f() {}",
     "(Fn (Visibility) default fn (Name f) (Generics) () (WhereClause) (Block {}))"},
    {"impl<T> !Send for X<T> {}",
     "(Impl (Visibility) impl (Generics < (TypeParam (Name T)) >) ! (Path (PathSegment Send)) "
     "for (TypePath (Path (PathSegment X (GenericArgs < (TypePath (Path (PathSegment T))) "
     ">)))) (WhereClause) (ItemList {}))"},
    {"unsafe impl<T: ?Sized> const Tr for dyn A + Send where T: Y { #![a] type X = u8; const "
     "C: u8 = 1; }",
     "(Impl (Visibility) unsafe impl (Generics < (TypeParam (Name T) : (Bounds (TraitBound ? "
     "(Path (PathSegment Sized))))) >) const (Path (PathSegment Tr)) for (TypeTraitObject dyn "
     "(Bounds (TraitBound (Path (PathSegment A))) + (TraitBound (Path (PathSegment Send))))) "
     "(WhereClause where (TypePredicate (TypePath (Path (PathSegment T))) : (Bounds (TraitBound "
     "(Path (PathSegment Y)))))) (ItemList {(Attribute # ! [(AttrMeta (Path (PathSegment a)))]) "
     "(TypeAlias (Visibility) type (Name X) (Generics) (WhereClause) = (TypePath (Path "
     "(PathSegment u8))) ;) (Const (Visibility) const (Name C) : (TypePath (Path (PathSegment "
     "u8))) = 1 ;)}))"},
    // `impl <` followed by a qualified path is a self type, not generics.
    {"impl <T as Tr>::X {}",
     "(Impl (Visibility) impl (Generics) (TypePath (Path (QSelf < (TypePath (Path (PathSegment "
     "T))) as (Path (PathSegment Tr)) >) : : (PathSegment X))) (WhereClause) (ItemList {}))"},
    {"default const impl<T> X for Y {}",
     "(Impl (Visibility) default const impl (Generics < (TypeParam (Name T)) >) (Path "
     "(PathSegment X)) for (TypePath (Path (PathSegment Y))) (WhereClause) (ItemList {}))"},
    {"impl ! {}", "(Impl (Visibility) impl (Generics) (TypeNever !) (WhereClause) (ItemList {}))"},
    {"pub const unsafe trait T<X>: A + [const] B where X: C { fn f(&self); type A: B; const "
     "N: usize; }",
     "(Trait (Visibility pub) const unsafe trait (Name T) (Generics < (TypeParam (Name X)) >) "
     ": (Bounds (TraitBound (Path (PathSegment A))) + (TraitBound [const] (Path (PathSegment "
     "B)))) (WhereClause where (TypePredicate (TypePath (Path (PathSegment X))) : (Bounds "
     "(TraitBound (Path (PathSegment C)))))) (ItemList {(Fn (Visibility) fn (Name f) (Generics) "
     "((SelfParam & self)) (WhereClause) ;) (TypeAlias (Visibility) type (Name A) (Generics) : "
     "(Bounds (TraitBound (Path (PathSegment B)))) (WhereClause) ;) (Const (Visibility) const "
     "(Name N) : (TypePath (Path (PathSegment usize))) ;)}))"},
    {"unsafe auto trait A {}",
     "(Trait (Visibility) unsafe auto trait (Name A) (Generics) (WhereClause) (ItemList {}))"},
    {"trait A<T> = B + C where T: D;",
     "(TraitAlias (Visibility) trait (Name A) (Generics < (TypeParam (Name T)) >) = (Bounds "
     "(TraitBound (Path (PathSegment B))) + (TraitBound (Path (PathSegment C)))) (WhereClause "
     "where (TypePredicate (TypePath (Path (PathSegment T))) : (Bounds (TraitBound (Path "
     "(PathSegment D)))))) ;)"},
    {"const _: () = ();",
     "(Const (Visibility) const (Name _) : (TypeTuple ()) = (TupleExpr ()) ;)"},
    {"pub static mut X: u8 = 0;",
     "(Static (Visibility pub) static mut (Name X) : (TypePath (Path (PathSegment u8))) = "
     "0 ;)"},
    {"type A<T> where T: X = B<T> where T: Y;",
     "(TypeAlias (Visibility) type (Name A) (Generics < (TypeParam (Name T)) >) (WhereClause "
     "where (TypePredicate (TypePath (Path (PathSegment T))) : (Bounds (TraitBound (Path "
     "(PathSegment X)))))) = (TypePath (Path (PathSegment B (GenericArgs < (TypePath (Path "
     "(PathSegment T))) >)))) (WhereClause where (TypePredicate (TypePath (Path (PathSegment "
     "T))) : (Bounds (TraitBound (Path (PathSegment Y)))))) ;)"},
    {"use a::{b, c::*, d as e, self, {f}};",
     "(Use (Visibility) use (UseTree (Path (PathSegment a)) : : {(UseTree (Path (PathSegment "
     "b))) , (UseTree (Path (PathSegment c)) : : *) , (UseTree (Path (PathSegment d)) as (Name "
     "e)) , (UseTree (Path (PathSegment self))) , (UseTree {(UseTree (Path (PathSegment "
     "f)))})}) ;)"},
    {"use ::{a, *};",
     "(Use (Visibility) use (UseTree : : {(UseTree (Path (PathSegment a))) , (UseTree *)}) ;)"},
    {"pub use ::a::b as _;",
     "(Use (Visibility pub) use (UseTree (Path : : (PathSegment a) : : (PathSegment b)) as "
     "(Name _)) ;)"},
    {"mod m;", "(Mod (Visibility) mod (Name m) ;)"},
    {"mod m { #![x] fn f() {} }",
     "(Mod (Visibility) mod (Name m) (ItemList {(Attribute # ! [(AttrMeta (Path (PathSegment "
     "x)))]) (Fn (Visibility) fn (Name f) (Generics) () (WhereClause) (Block {}))}))"},
    {"extern crate a as _;", "(ExternCrate (Visibility) extern crate (Name a) as (Name _) ;)"},
    {"extern crate self as b;",
     "(ExternCrate (Visibility) extern crate (Name self) as (Name b) ;)"},
    {"unsafe extern \"C\" { safe fn f(x: u8); pub unsafe static S: u8; type T; m!(); }",
     "(ExternBlock (Visibility) unsafe (Abi extern \"C\") (ItemList {(Fn (Visibility) safe fn "
     "(Name f) (Generics) ((FnParam (IdentPat x) : (TypePath (Path (PathSegment u8))))) "
     "(WhereClause) ;) (Static (Visibility pub) unsafe static (Name S) : (TypePath (Path "
     "(PathSegment u8))) ;) (TypeAlias (Visibility) type (Name T) (Generics) (WhereClause) ;) "
     "(MacroItem (Visibility) (MacroCall (Path (PathSegment m)) ! ()) ;)}))"},
    {"extern { }", "(ExternBlock (Visibility) (Abi extern) (ItemList {}))"},
    // The empty slots of parameters a derive's `#[cfg]` removed, receiver and variadic too.
    {"fn f(, &self, , b: u8, ,) {}",
     "(Fn (Visibility) fn (Name f) (Generics) (, (SelfParam & self) , , (FnParam (IdentPat b) : "
     "(TypePath (Path (PathSegment u8)))) , ,) (WhereClause) (Block {}))"},
    {"unsafe extern \"C\" fn f(, ...) {}",
     "(Fn (Visibility) unsafe (Abi extern \"C\") fn (Name f) (Generics) (, (VariadicParam . . .)) "
     "(WhereClause) (Block {}))"},
    {"macro_rules! m { () => {} }", "(MacroRules (Visibility) macro_rules ! (Name m) {() = > {}})"},
    {"macro_rules! m ( () => {} );",
     "(MacroRules (Visibility) macro_rules ! (Name m) (() = > {}) ;)"},
    {"m!(x);", "(MacroItem (Visibility) (MacroCall (Path (PathSegment m)) ! (x)) ;)"},
    {"::a::m! { }",
     "(MacroItem (Visibility) (MacroCall (Path : : (PathSegment a) : : (PathSegment m)) ! {}))"},
    {"pub macro m($x:expr) { $x }",
     "(MacroDef (Visibility pub) macro (Name m) ($ x : expr) {$ x})"},
    // Unknown item syntax is kept whole up to its `;` or braces.
    {"#[a] reuse a::b;",
     "(OpaqueItem (Attribute # [(AttrMeta (Path (PathSegment a)))]) "
     "(Visibility) reuse a : : b ;)"},
};

// Slots that may be empty are still nodes: `struct U;` has a `Visibility`, a `Generics` and a
// `WhereClause` without tokens. Child order follows the source, so the where clause of a tuple
// struct comes after its fields and that of a braced struct before them. An alias gains a second
// `WhereClause` only when one is written after its type. `pub(crate) T` takes the parentheses into
// the visibility, while in `pub (u8)` they are a parenthesized type, since `u8` is no visibility
// scope.
TEST(ParseItems, TreeShapes) { expect_trees(kItemCases, parse_item); }

// A range runs from the start of the first offending token to the start of the last. In `impl &T
// for X {}` the type `&T` begins at column 5 and its last token at column 6, which gives 1:5-1:6.
TEST(ParseItems, ErrorsPointAtTheOffendingToken) {
  // Where input runs out decides the position. At the top level there is no token left, so the
  // call site is used, as for `struct S`. Inside a group the closing delimiter is used: in `enum E
  // { A = }` the `}` is at column 13, and in `fn f(x:) {}` the `)` is at column 7. An unknown word
  // does not always become an `OpaqueItem`: `foo bar` has neither a `;` nor braces to end it and
  // is refused at its first token.
  const Case cases[] = {
      {"struct S<T>(T)", "error call site-call site: unexpected end of input, expected `;`"},
      {"struct S { a: u8 b: u8 }", "error 1:17-1:17: expected `,`"},
      {"struct S { a u8 }", "error 1:13-1:13: expected `:`"},
      {"struct S", "error call site-call site: unexpected end of input, expected `{`, `(` or `;`"},
      {"struct fn;", "error 1:7-1:7: expected identifier, found keyword `fn`"},
      {"enum _ {}", "error 1:5-1:5: expected identifier, found reserved identifier `_`"},
      {"fn _() {}", "error 1:3-1:3: expected identifier, found reserved identifier `_`"},
      {"enum E { A = }", "error 1:13-1:13: unexpected end of input, expected an expression"},
      {"enum E;", "error 1:6-1:6: expected `{`"},
      {"impl X for {}", "error 1:11-1:11: expected type"},
      {"impl &T for X {}", "error 1:5-1:6: expected a trait path"},
      {"impl !A for B for C {}", "error 1:14-1:14: expected `{`"},
      {"fn f()", "error call site-call site: unexpected end of input, expected `;` or `{`"},
      {"fn f(x:) {}", "error 1:7-1:7: unexpected end of input, expected type"},
      {"fn f(x: u8 y: u8) {}", "error 1:11-1:11: expected `,`"},
      {"const X = 1;", "error 1:8-1:8: expected `:`"},
      {"static X: u8 = 1", "error call site-call site: unexpected end of input, expected `;`"},
      {"use a::{b c};", "error 1:10-1:10: expected `,`"},
      {"use a::;", "error 1:7-1:7: expected identifier"},
      {"mod m", "error call site-call site: unexpected end of input, expected `;` or `{`"},
      {"extern crate;", "error 1:12-1:12: expected identifier"},
      {"macro_rules! m;", "error 1:14-1:14: expected one of `(`, `[`, or `{`"},
      {"m!(x)", "error call site-call site: unexpected end of input, expected `;`"},
      {"trait T { fn f() }", "error 1:17-1:17: unexpected end of input, expected `;` or `{`"},
      {"1;", "error 1:0-1:0: expected item"},
      {"foo bar", "error 1:0-1:0: expected item"},
  };
  expect_trees(cases, parse_item);
}

TEST(ParseItems, FilesHaveInnerAttributesThenItems) {
  // The inner attributes and the items are direct children of `File`, in source order, with no
  // list node around either.
  EXPECT_EQ(tree_of("#![no_std] use a; fn f() {}", parse_file),
            "(File (Attribute # ! [(AttrMeta (Path (PathSegment no_std)))]) (Use (Visibility) use "
            "(UseTree (Path (PathSegment a))) ;) (Fn (Visibility) fn (Name f) (Generics) () "
            "(WhereClause) (Block {})))");
  // One bad item fails the whole file; the function that parsed before it is not returned as a
  // partial tree.
  EXPECT_EQ(tree_of("fn f() {} struct", parse_file),
            "error call site-call site: unexpected end of input, expected identifier");
}

// `$i:item` and `$v:vis` arrive as none-delimited groups.
TEST(ParseItems, NoneDelimitedFragments) {
  {
    // The whole item, attribute and visibility included, sits inside the one group, so the input
    // is a single token tree.
    TokenStream input = {none_group(lex("#[a] pub struct S;"))};
    auto r = parse_all(input, parse_item);
    ASSERT_TRUE(r.ok());
    // The group is kept as a node of its own around the item. Code that compares `kind()` directly
    // would see `ItemGroup` here, which is why the `Item` view offers `inner_kind()` and
    // `inner()`.
    EXPECT_EQ(r.value().kind(), SyntaxKind::ItemGroup);
    const ast::Item item(r.value());
    EXPECT_EQ(item.inner_kind(), SyntaxKind::Struct);
    EXPECT_EQ(text_of(item.name()), "S");
    EXPECT_EQ(item.inner().attrs().size(), 1u);
    // Name and visibility are asked of the outer view, yet answered from the item within the
    // group.
    EXPECT_FALSE(item.visibility().is_inherited());
  }
  {
    // `$vis struct S;` with `$vis` matching `pub(crate)` and with it matching nothing.
    for (const char* vis : {"pub(crate)", ""}) {
      // The leading `x` only holds a place: token 0 is swapped for the fragment's group, and the
      // rest of the item stays as lexed. The stream is lexed again on each pass because the swap
      // changes it.
      TokenStream input = lex("x struct S;");
      input[0] = none_group(lex(vis));
      auto r = parse_all(input, parse_item);
      ASSERT_TRUE(r.ok()) << vis;
      EXPECT_EQ(r.value().kind(), SyntaxKind::Struct);
      // Inherited visibility is expected just for the fragment without tokens. A group that holds
      // nothing must therefore be read as an absent visibility and not as the start of some other
      // item.
      EXPECT_EQ(ast::Item(r.value()).visibility().is_inherited(), *vis == '\0') << vis;
    }
  }
  {
    // A group that is not one whole item is an error.
    TokenStream input = {none_group(lex("struct S; struct T;"))};
    // The group's content has to be used up by a single item. Here `struct T;` would be left over,
    // and dropping it silently would lose a user's item.
    EXPECT_FALSE(parse_all(input, parse_item).ok());
  }
  {
    // `impl $Trait for $Type {}` with `$Trait:path` and `$Type:ty`.
    TokenStream input = lex("impl x for y {}");
    // The tokens are `impl`, `x`, `for`, `y` and the braces, so index 1 is the trait and index 3
    // the self type. Any change to the text above shifts these indices.
    input[1] = none_group(lex("a::Tr<u8>"));
    input[3] = none_group(lex("S"));
    auto r = parse_all(input, parse_item);
    ASSERT_TRUE(r.ok());
    const ast::Impl impl(r.value());
    // Fatal, since the optional path is dereferenced in the loop below.
    ASSERT_TRUE(impl.trait_path());
    std::vector<std::string> names;
    // Walking the segments has to look through the group to reach `a` and `Tr`. Only the
    // identifiers are collected, so the `<u8>` on the last segment does not show up in the names.
    for (ast::PathSegment s : impl.trait_path()->segments()) names.emplace_back(s.ident().text());
    EXPECT_EQ(names, (std::vector<std::string>{"a", "Tr"}));
    // Unlike the path, whose segments are read straight through, the type keeps its group as a
    // `TypeGroup` node, and callers that switch on the type's kind must expect it.
    EXPECT_EQ(impl.self_type().kind(), SyntaxKind::TypeGroup);
  }
  {
    // `#[$m]` with `$m:meta` matching `derive(Debug)`.
    TokenStream input = lex("#[x] struct S;");
    // Token 0 is `#` and token 1 the bracket group. The placeholder lies inside that group, so its
    // contents have to be edited and not the outer stream.
    testing::edit_contents(input[1],
                           [](TokenStream& s) { s[0] = none_group(lex("derive(Debug)")); });
    auto r = parse_all(input, parse_item);
    ASSERT_TRUE(r.ok());
    const ast::Attribute attr = ast::Item(r.value()).attrs()[0];
    // Path and arguments are both found through the fragment's group, as if `derive(Debug)` had
    // been written directly.
    EXPECT_TRUE(attr.path().is_ident("derive"));
    EXPECT_EQ(text_of(attr.meta().args()), "(Debug)");
  }
  {
    // `$t:ty` fields.
    TokenStream input = lex("struct S(x, u8);");
    // Token 2 is the parenthesized field list, after `struct` and `S`; entry 0 of its contents is
    // the `x` that stands for the type.
    testing::edit_contents(input[2], [](TokenStream& s) { s[0] = none_group(lex("Vec<u8>")); });
    auto r = parse_all(input, parse_item);
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(ast::Struct(r.value()).fields()->fields().first()->ty().kind(),
              SyntaxKind::TypeGroup);
  }
}

// A where clause ends where the function's body starts, also when the body is a
// `$b:block` fragment, which arrives as a none-delimited group: no predicate starts with a
// brace, while a `$t:ty` fragment still starts one.
TEST(ParseItems, WhereClausesEndAtABlockFragment) {
  // `NONE(...)` in the text stands for a none-delimited group, and the tree shows such a group
  // between « and ». The three cases are a body after a trailing comma, where another predicate
  // could still follow, a body straight after a bound, and a body two groups deep. The last shows
  // that one look inside the group is not enough: `NONE(NONE({}))` must be opened twice before the
  // brace appears. In that case `NONE(T)` still opens a predicate.
  const Case cases[] = {
      {"fn f<T>() where T: Copy, NONE({ x })",
       "(Fn (Visibility) fn (Name f) (Generics < (TypeParam (Name T)) >) () (WhereClause where "
       "(TypePredicate (TypePath (Path (PathSegment T))) : (Bounds (TraitBound (Path (PathSegment "
       "Copy))))) ,) (Block «(Block {(ExprStmt x)})»))"},
      {"fn f<T>() where T: Copy NONE({})",
       "(Fn (Visibility) fn (Name f) (Generics < (TypeParam (Name T)) >) () (WhereClause where "
       "(TypePredicate (TypePath (Path (PathSegment T))) : (Bounds (TraitBound (Path (PathSegment "
       "Copy)))))) (Block «(Block {})»))"},
      {"fn f<T>() where NONE(T): Copy, NONE(NONE({}))",
       "(Fn (Visibility) fn (Name f) (Generics < (TypeParam (Name T)) >) () (WhereClause where "
       "(TypePredicate (TypeGroup «(TypePath (Path (PathSegment T)))») : (Bounds (TraitBound "
       "(Path (PathSegment Copy))))) ,) (Block «(Block «(Block {})»)»))"},
  };
  testing::expect_fragment_trees(cases, parse_item);
}

// A `$lt:lifetime` fragment where an item declares, bounds or applies a lifetime.
TEST(ParseItems, LifetimeFragments) {
  // A fragment lifetime prints as `$a` where a written one prints as `(Lifetime ' a)`. Wherever
  // the grammar chooses by looking for a lifetime, it has to look inside the group too. After
  // `impl <`, a group holding `'a` starts generics, but one holding `u8` starts a qualified path.
  // After `&`, the group has to be passed over before `self` can be recognized as a receiver.
  const Case cases[] = {
      {"struct S<NONE('a): 'b, T: NONE('a)>(&NONE('a) T);",
       "(Struct (Visibility) struct (Name S) (Generics < (LifetimeParam $a : (Bounds (Lifetime ' "
       "b))) , (TypeParam (Name T) : (Bounds $a)) >) (FieldsUnnamed ((Field (Visibility) "
       "(TypeReference & $a (TypePath (Path (PathSegment T))))))) (WhereClause) ;)"},
      {"struct S where NONE('a): 'b, T: Tr + NONE('a), for<NONE('a)> F: Fn(&NONE('a) u8) {}",
       "(Struct (Visibility) struct (Name S) (Generics) (WhereClause where (LifetimePredicate $a "
       ": (Bounds (Lifetime ' b))) , (TypePredicate (TypePath (Path (PathSegment T))) : (Bounds "
       "(TraitBound (Path (PathSegment Tr))) + $a)) , (TypePredicate (ForLifetimes for "
       "(Generics < (LifetimeParam $a) >)) (TypePath (Path (PathSegment F))) : (Bounds "
       "(TraitBound (Path (PathSegment Fn (ParenthesizedArgs ((TypeReference & $a (TypePath "
       "(Path (PathSegment u8)))))))))))) (FieldsNamed {}))"},
      {"impl<NONE('a)> PinnedDrop for S<NONE('a)> {}",
       "(Impl (Visibility) impl (Generics < (LifetimeParam $a) >) (Path (PathSegment "
       "PinnedDrop)) for (TypePath (Path (PathSegment S (GenericArgs < $a >)))) (WhereClause) "
       "(ItemList {}))"},
      {"impl<NONE('a), T> S<NONE('a), T> {}",
       "(Impl (Visibility) impl (Generics < (LifetimeParam $a) , (TypeParam (Name T)) >) "
       "(TypePath (Path (PathSegment S (GenericArgs < $a , (TypePath (Path (PathSegment T))) "
       ">)))) (WhereClause) (ItemList {}))"},
      // `impl <$t as Tr>::X {}`: a type fragment after `<` is no lifetime parameter.
      {"impl <NONE(u8) as Tr>::X {}",
       "(Impl (Visibility) impl (Generics) (TypePath (Path (QSelf < (TypeGroup «(TypePath (Path "
       "(PathSegment u8)))») as (Path (PathSegment Tr)) >) : : (PathSegment X))) (WhereClause) "
       "(ItemList {}))"},
      {"fn f(&NONE('a) self, x: &NONE('a) u8) {}",
       "(Fn (Visibility) fn (Name f) (Generics) ((SelfParam & $a self) , (FnParam (IdentPat x) "
       ": (TypeReference & $a (TypePath (Path (PathSegment u8)))))) (WhereClause) (Block {}))"},
      {"fn f(&NONE('a) mut self) {}",
       "(Fn (Visibility) fn (Name f) (Generics) ((SelfParam & $a mut self)) (WhereClause) (Block "
       "{}))"},
      {"trait Tr<NONE('a)>: NONE('a) {}",
       "(Trait (Visibility) trait (Name Tr) (Generics < (LifetimeParam $a) >) : (Bounds $a) "
       "(WhereClause) (ItemList {}))"},
  };
  testing::expect_fragment_trees(cases, parse_item);

  // A declared fragment lifetime has its name, as the derive reads it to pick fresh names.
  auto r = parse_all(testing::mark_none_groups(lex("struct S<NONE('a)>;")), parse_item);
  ASSERT_TRUE(r.ok());
  const auto params = ast::Struct(r.value()).generics().params();
  ASSERT_EQ(params.size(), 1u);
  // The name comes back without its apostrophe and without any trace of the group.
  EXPECT_EQ(params.first()->ident().text(), "a");
}

// Code generation edits parsed trees in place; the printed tokens must be the edited tree's,
// with the untouched tokens keeping their spans, and must parse back to the same shape.
TEST(ParseItems, EditedTreesPrintTheEdit) {
  // The source is held in a local because its tokens are needed again at the end, to compare their
  // spans with the printed ones.
  Source source("struct S<T> { a: u8, b: T }");
  auto parsed = parse_all(source.tokens(), parse_item);
  ASSERT_TRUE(parsed.ok());
  // A copy: all edits below go to `item`, while `parsed` keeps the tree as it was parsed for the
  // check that the original has not changed.
  Syntax item = parsed.value();

  // The type of field `a` replaced by another type's node.
  Syntax& named = *item.child_mut(SyntaxKind::FieldsNamed);
  // The first `at(0)` is the brace group inside `FieldsNamed`, the second the first field within
  // it. This reference points into the list that is shortened further down, so it should not be
  // relied on after that edit.
  Syntax& field_a = named.children_mut().at(0).children_mut().at(0);
  ASSERT_EQ(field_a.kind(), SyntaxKind::Field);
  auto vec = parse_all(lex("Vec<T>"), parse_type);
  ASSERT_TRUE(vec.ok());
  // The type is the last child only because field `a` has no default value. With `a: u8 = 1` the
  // last child would be the value, and this line would replace that instead.
  field_a.children_mut().back() = vec.value();

  // A lifetime parameter and its comma inserted before `T`.
  auto with_lifetime = parse_all(lex("<'a, X>"), parse_generics);
  ASSERT_TRUE(with_lifetime.ok());
  SyntaxList& params = item.child_mut(SyntaxKind::Generics)->children_mut();
  const SyntaxList& donor = with_lifetime.value().children();
  // The donor's children are `<`, the lifetime parameter, `,`, `X` and `>`. The half-open range
  // from 1 to 3 takes the parameter and the comma, and they go in after the `<` of the target.
  // Without the comma the printed generics would read `'a T` and not parse.
  params.insert(params.begin() + 1, donor.begin() + 1, donor.begin() + 3);

  // Field `b` and the comma before it removed.
  SyntaxList& fields = named.children_mut().at(0).children_mut();
  // The children of the brace group are field `a`, the comma and field `b`. Erasing from index 1
  // to the end leaves `a` alone, with no trailing comma.
  fields.erase(fields.begin() + 1, fields.end());

  EXPECT_EQ(to_string(print(item)), "struct S < 'a , T > {a : Vec < T >}");
  // The view is built after the edits, directly on the changed tree. It needs no parse in between,
  // because pasted nodes have the same kinds as parsed ones.
  const ast::Struct edited(item);
  EXPECT_EQ(text_of(edited.fields()->fields().first()->ty()), "Vec < T >");
  // Two parameters, not three children: the inserted comma lies in the same list but is not
  // counted.
  ASSERT_EQ(edited.generics().params().size(), 2u);
  EXPECT_TRUE(edited.generics().params().first()->is_lifetime());
  // `struct` and `S` are the input's own tokens.
  TokenStream printed = print(item);
  // The first two printed tokens match the first two of the input because the inherited visibility
  // before `struct` is an empty node and prints nothing.
  EXPECT_EQ(printed[0].span(), source.tokens()[0].span());
  EXPECT_EQ(printed[1].span(), source.tokens()[1].span());
  // The original is untouched.
  EXPECT_EQ(to_string(print(parsed.value())), "struct S < T > {a : u8 , b : T}");

  auto reparsed = parse_all(printed, parse_item);
  ASSERT_TRUE(reparsed.ok());
  // Equal text would not prove an equal shape, so the trees themselves are compared. An edit that
  // put a node in the wrong place, yet printed the same tokens, would be caught here.
  EXPECT_EQ(debug_tree(reparsed.value()), debug_tree(item));
}

// What the parser builds for structs and enums, read through their views.
TEST(ParseItems, StructAndEnumViews) {
  Syntax s = must_parse_item(
      "#[derive(Clone)] pub struct S<'a, T: Copy = u8> where T: 'a { #[pin] pub(crate) a: &'a T, "
      "b: T }");
  const ast::Item item(s);
  EXPECT_EQ(item.inner_kind(), SyntaxKind::Struct);
  EXPECT_EQ(item.attrs().size(), 1u);
  EXPECT_EQ(text_of(item.visibility()), "pub");
  EXPECT_EQ(text_of(item.name()), "S");
  EXPECT_EQ(text_of(item.generics()), "< 'a , T : Copy = u8 >");
  // The where clause prints with its `where` keyword, as the generics above print with their angle
  // brackets, so both can be pasted into generated code as they are.
  EXPECT_EQ(text_of(item.where_clause()), "where T : 'a");
  auto fields = ast::Struct(s).fields();
  // Fatal because the optional is dereferenced next; a unit struct would have no fields here.
  ASSERT_TRUE(fields);
  EXPECT_EQ(fields->kind(), SyntaxKind::FieldsNamed);
  auto list = fields->fields();
  ASSERT_EQ(list.size(), 2u);
  const ast::Field a = *list.first();
  // The list is walked by iterator, so the second field is reached by advancing a fresh `begin()`
  // once. This needs the size check above, as there would be nothing to read with one field.
  const ast::Field b = *++list.begin();
  EXPECT_EQ(a.attrs().size(), 1u);
  EXPECT_EQ(text_of(a.visibility()), "pub (crate)");
  EXPECT_EQ(text_of(a.name()), "a");
  EXPECT_EQ(text_of(a.ty()), "& 'a T");
  // Field `b` has no written visibility. The view still returns one, and `is_inherited()` tells it
  // from an explicit `pub`.
  EXPECT_TRUE(b.visibility().is_inherited());

  Syntax t = must_parse_item("struct T(#[pin] pub u8, T);");
  auto tuple = ast::Struct(t).fields();
  ASSERT_TRUE(tuple);
  ASSERT_EQ(tuple->fields().size(), 2u);
  EXPECT_EQ(tuple->kind(), SyntaxKind::FieldsUnnamed);
  // A tuple field has no name, so the accessor returns an empty optional. Its type is still found
  // after the `#[pin]` and the `pub`.
  EXPECT_FALSE(tuple->fields().first()->name());
  EXPECT_EQ(text_of(tuple->fields().first()->ty()), "u8");
  // The unit struct is a temporary that lives to the end of the full expression, which is long
  // enough for the view to read it.
  EXPECT_FALSE(ast::Struct(must_parse_item("struct U;")).fields());

  Syntax e = must_parse_item("enum E { A, B(u8), #[x] C { c: T } = 4 }");
  std::vector<ast::Variant> variants;
  // The variants are copied into a vector to allow indexing below.
  for (ast::Variant v : ast::Enum(e).variants()) variants.push_back(v);
  ASSERT_EQ(variants.size(), 3u);
  EXPECT_EQ(text_of(variants[1].name()), "B");
  EXPECT_FALSE(variants[0].fields());
  EXPECT_EQ(variants[1].fields()->kind(), SyntaxKind::FieldsUnnamed);
  EXPECT_EQ(text_of(variants[2].fields()->fields().first()->name()), "c");
  EXPECT_EQ(variants[2].attrs().size(), 1u);
  // Only the value is returned, without the `=`. The accessor gives a pointer, so a variant
  // without a discriminant is null and not an empty optional.
  EXPECT_EQ(text_of(variants[2].discriminant()), "4");
  EXPECT_EQ(variants[0].discriminant(), nullptr);
}

// What the parser builds for impls and functions, read through their views.
TEST(ParseItems, ImplAndFnViews) {
  Syntax i = must_parse_item(
      "unsafe impl<T> PinnedDrop for S<T> where T: X { #![inner] fn drop(self: Pin<&mut Self>) "
      "{} type A = u8; }");
  const ast::Impl impl(i);
  EXPECT_EQ(text_of(impl.generics()), "< T >");
  EXPECT_EQ(text_of(impl.trait_path()), "PinnedDrop");
  EXPECT_EQ(text_of(impl.self_type()), "S < T >");
  EXPECT_EQ(text_of(impl.where_clause()), "where T : X");
  EXPECT_TRUE(impl.is_unsafe());
  EXPECT_FALSE(impl.is_negative());
  // The inner attribute and the two associated items are children of the same `ItemList`. The
  // views separate them: one attribute here, and two items below, not three.
  EXPECT_EQ(impl.inner_attrs().size(), 1u);
  auto items = impl.items();
  ASSERT_EQ(items.size(), 2u);
  // The elements of `items()` are general items, so a function view is built from the underlying
  // element to reach the receiver and the body.
  const ast::Fn drop(items.first()->syntax());
  auto receiver = drop.receiver();
  ASSERT_TRUE(receiver);
  EXPECT_EQ(text_of(receiver->ty()), "Pin <& mut Self >");
  // Only a `&` written before `self` makes the receiver a reference. In `self: Pin<&mut Self>` the
  // `&` is inside the type, so the answer is no.
  EXPECT_FALSE(receiver->is_reference());
  EXPECT_EQ(text_of(drop.body()), "{}");

  Syntax inherent_item = must_parse_item("impl S {}");
  const ast::Impl inherent(inherent_item);
  // The trait path is what tells the two kinds of impl apart: without `for`, the path after `impl`
  // is the self type and the trait stays empty.
  EXPECT_FALSE(inherent.trait_path());
  EXPECT_EQ(text_of(inherent.self_type()), "S");
  EXPECT_TRUE(ast::Impl(must_parse_item("impl !Send for S {}")).is_negative());

  Syntax f = must_parse_item("pub const fn f(&'a mut self, x: u8, ...) -> u8;");
  const ast::Fn fn(f);
  std::vector<ast::Param> params;
  // The receiver and the `...` are counted among the parameters, which makes three for this
  // signature. Code that wants only ordinary parameters has to filter with `as_fn_param()`.
  for (ast::Param p : fn.params()) params.push_back(p);
  ASSERT_EQ(params.size(), 3u);
  ASSERT_TRUE(params[0].as_self());
  EXPECT_TRUE(params[0].as_self()->is_reference());
  EXPECT_TRUE(params[0].as_self()->is_mut());
  // `&'a mut self` has no written type, so `ty()` is empty here, unlike the `self: Pin<...>` form
  // above. Code that needs the type must handle both.
  EXPECT_FALSE(params[0].as_self()->ty());
  ASSERT_TRUE(params[1].as_fn_param());
  EXPECT_EQ(text_of(&params[1].as_fn_param()->pattern()), "x");
  EXPECT_EQ(text_of(params[1].as_fn_param()->ty()), "u8");
  EXPECT_EQ(params[2].kind(), SyntaxKind::VariadicParam);
  EXPECT_EQ(text_of(fn.return_type()), "u8");
  // The accessor gives the bare type, while the raw `ReturnType` child still contains the arrow.
  // Mixing them up in generated code would drop or double the `->`.
  EXPECT_EQ(text_of(f.child(SyntaxKind::ReturnType)), "-> u8");
  // The signature ends in `;`, so there is no body. That differs from `{}`, which is a body that
  // happens to be empty.
  EXPECT_FALSE(fn.body());
  EXPECT_TRUE(fn.has_qualifier("const"));
  EXPECT_FALSE(fn.has_qualifier("unsafe"));
  EXPECT_FALSE(ast::Fn(must_parse_item("fn g(x: u8) {}")).receiver());
  // A `use` item has no `Generics` node at all, so the result is an empty optional. A struct
  // without parameters has the node, only without tokens.
  EXPECT_FALSE(ast::Item(must_parse_item("use a;")).generics());
}

// Items nest through their braces: 256 levels of modules parse, 300 are refused.
TEST(ParseItems, NestingLimit) {
  // Both sides of the limit are tried, but not the exact edge: a limit anywhere from 256 up to 299
  // levels would pass this test.
  for (int depth : {256, 300}) {
    // The nest is built from the inside out. It starts as an empty stream, and each round wraps
    // what exists so far in the braces of a new `mod m`, so after `depth` rounds there are `depth`
    // brace groups around nothing.
    TokenStream inner;
    for (int i = 0; i < depth; ++i) {
      TokenStream level = lex("mod m");
      level.push_back(TokenTree::group(Delimiter::Brace, std::move(inner), Span::call_site()));
      // `inner` was moved from on the line before, and it gets its new value here before it is
      // read again.
      inner = std::move(level);
    }
    auto r = parse_all(inner, parse_item);
    if (depth == 256) {
      EXPECT_TRUE(r.ok());
    } else {
      // Fatal, because `error()` is read next and has a meaning only for a failed parse. Comparing
      // the text makes sure the refusal comes from the nesting limit and not from some other
      // error.
      ASSERT_FALSE(r.ok());
      EXPECT_EQ(r.error().messages()[0].text, nesting_limit_message());
    }
  }
}

}  // namespace
}  // namespace holdfast::syntax
