// Items, generics and where clauses: tree shapes, fragments, errors, depth, accessors.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "parse_test_support.hpp"
#include "syntax/ast/generics.hpp"
#include "syntax/parse/attributes.hpp"
#include "syntax/parse/generics.hpp"
#include "syntax/parse/items.hpp"
#include "syntax/parse/paths.hpp"
#include "syntax/parse/types.hpp"
#include "syntax/parse/visibility.hpp"

namespace holdfast::syntax {
namespace {

using testing::lex;
using testing::none_group;
using testing::parse_all;
using testing::Source;
using testing::tree_of;

using Case = testing::TreeCase;
using testing::expect_trees;

// The printed text of an element, for accessor checks.
std::string text_of(const Syntax* element) {
  return element ? to_string(print(*element)) : "<null>";
}

Syntax must_parse_item(std::string_view text) {
  auto r = parse_all(lex(text), parse_item);
  EXPECT_TRUE(r.ok()) << text;
  return r.ok() ? std::move(r).value() : Syntax::node(SyntaxKind::OpaqueItem);
}

TEST(ParseGenerics, ParametersAndWhereClauses) {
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
    EXPECT_EQ(tree_of(c.text, [](Parser& p) { return parse_where_clause(p); }), c.tree) << c.text;
  }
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
  // The accessors see past the attributes of a predicate.
  Syntax f = must_parse_item("fn f<T>() where #[a] T: Copy {}");
  auto predicates_of_f = where_predicates(*f.child(SyntaxKind::WhereClause));
  ASSERT_EQ(predicates_of_f.size(), 1u);
  EXPECT_EQ(to_string(print(predicate_subject(*predicates_of_f[0]))), "T");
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

TEST(ParseItems, TreeShapes) { expect_trees(kItemCases, parse_item); }

TEST(ParseItems, ErrorsPointAtTheOffendingToken) {
  const Case cases[] = {
      {"struct S<T>(T)", "error call site-call site: unexpected end of input, expected `;`"},
      {"struct S { a: u8 b: u8 }", "error 1:17-1:17: expected `,`"},
      {"struct S { a u8 }", "error 1:13-1:13: expected `:`"},
      {"struct S", "error call site-call site: unexpected end of input, expected `{`, `(` or `;`"},
      {"struct fn;", "error 1:7-1:7: expected identifier, found keyword `fn`"},
      {"enum E { A = }", "error 1:13-1:13: unexpected end of input, expected an expression"},
      {"enum E;", "error 1:6-1:6: expected `{`"},
      {"impl X for {}", "error 1:11-1:11: expected type"},
      {"impl &T for X {}", "error 1:5-1:6: expected a trait path"},
      {"fn f()", "error call site-call site: unexpected end of input, expected `;` or `{`"},
      {"fn f(x) {}", "error 1:6-1:6: unexpected end of input, expected `:`"},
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
  EXPECT_EQ(tree_of("#![no_std] use a; fn f() {}", parse_file),
            "(File (Attribute # ! [(AttrMeta (Path (PathSegment no_std)))]) (Use (Visibility) use "
            "(UseTree (Path (PathSegment a))) ;) (Fn (Visibility) fn (Name f) (Generics) () "
            "(WhereClause) (Block {})))");
  EXPECT_EQ(tree_of("fn f() {} struct", parse_file),
            "error call site-call site: unexpected end of input, expected identifier");
}

// `$i:item` and `$v:vis` arrive as none-delimited groups.
TEST(ParseItems, NoneDelimitedFragments) {
  {
    TokenStream input = {none_group(lex("#[a] pub struct S;"))};
    auto r = parse_all(input, parse_item);
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(r.value().kind(), SyntaxKind::ItemGroup);
    EXPECT_EQ(item_kind(r.value()), SyntaxKind::Struct);
    EXPECT_EQ(text_of(item_name(r.value())), "S");
    EXPECT_EQ(item_attributes(item_inner(r.value())).size(), 1u);
    EXPECT_FALSE(visibility_is_inherited(item_visibility(r.value())));
  }
  {
    // `$vis struct S;` with `$vis` matching `pub(crate)` and with it matching nothing.
    for (const char* vis : {"pub(crate)", ""}) {
      TokenStream input = lex("x struct S;");
      input[0] = none_group(lex(vis));
      auto r = parse_all(input, parse_item);
      ASSERT_TRUE(r.ok()) << vis;
      EXPECT_EQ(r.value().kind(), SyntaxKind::Struct);
      EXPECT_EQ(visibility_is_inherited(item_visibility(r.value())), *vis == '\0') << vis;
    }
  }
  {
    // A group that is not one whole item is an error.
    TokenStream input = {none_group(lex("struct S; struct T;"))};
    EXPECT_FALSE(parse_all(input, parse_item).ok());
  }
  {
    // `impl $Trait for $Type {}` with `$Trait:path` and `$Type:ty`.
    TokenStream input = lex("impl x for y {}");
    input[1] = none_group(lex("a::Tr<u8>"));
    input[3] = none_group(lex("S"));
    auto r = parse_all(input, parse_item);
    ASSERT_TRUE(r.ok());
    ASSERT_NE(impl_trait_path(r.value()), nullptr);
    std::vector<std::string> names;
    for (const Syntax* s : path_segments(*impl_trait_path(r.value()))) {
      names.push_back(segment_ident(*s).text());
    }
    EXPECT_EQ(names, (std::vector<std::string>{"a", "Tr"}));
    EXPECT_EQ(impl_self_type(r.value()).kind(), SyntaxKind::TypeGroup);
  }
  {
    // `#[$m]` with `$m:meta` matching `derive(Debug)`.
    TokenStream input = lex("#[x] struct S;");
    input[1].stream_mut()[0] = none_group(lex("derive(Debug)"));
    auto r = parse_all(input, parse_item);
    ASSERT_TRUE(r.ok());
    const Syntax& attr = *item_attributes(r.value())[0];
    EXPECT_TRUE(path_is_ident(attribute_path(attr), "derive"));
    EXPECT_EQ(text_of(attribute_args(attr)), "(Debug)");
  }
  {
    // `$t:ty` fields.
    TokenStream input = lex("struct S(x, u8);");
    input[2].stream_mut()[0] = none_group(lex("Vec<u8>"));
    auto r = parse_all(input, parse_item);
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(field_type(*fields_list(*item_fields(r.value()))[0]).kind(), SyntaxKind::TypeGroup);
  }
}

// A `$lt:lifetime` fragment where an item declares, bounds or applies a lifetime.
TEST(ParseItems, LifetimeFragments) {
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
  const Syntax* generics = r.value().child(SyntaxKind::Generics);
  ASSERT_NE(generics, nullptr);
  ASSERT_EQ(generic_params(*generics).size(), 1u);
  EXPECT_EQ(ast::GenericParam(*generic_params(*generics)[0]).ident().text(), "a");
}

// Code generation edits parsed trees in place; the printed tokens must be the edited tree's,
// with the untouched tokens keeping their spans, and must parse back to the same shape.
TEST(ParseItems, EditedTreesPrintTheEdit) {
  Source source("struct S<T> { a: u8, b: T }");
  auto parsed = parse_all(source.tokens(), parse_item);
  ASSERT_TRUE(parsed.ok());
  Syntax item = parsed.value();

  // The type of field `a` replaced by another type's node.
  Syntax& named = *item.child_mut(SyntaxKind::FieldsNamed);
  Syntax& field_a = named.children_mut().at(0).children_mut().at(0);
  ASSERT_EQ(field_a.kind(), SyntaxKind::Field);
  auto vec = parse_all(lex("Vec<T>"), parse_type);
  ASSERT_TRUE(vec.ok());
  field_a.children_mut().back() = vec.value();

  // A lifetime parameter and its comma inserted before `T`.
  auto with_lifetime = parse_all(lex("<'a, X>"), parse_generics);
  ASSERT_TRUE(with_lifetime.ok());
  SyntaxList& params = item.child_mut(SyntaxKind::Generics)->children_mut();
  const SyntaxList& donor = with_lifetime.value().children();
  params.insert(params.begin() + 1, donor.begin() + 1, donor.begin() + 3);

  // Field `b` and the comma before it removed.
  SyntaxList& fields = named.children_mut().at(0).children_mut();
  fields.erase(fields.begin() + 1, fields.end());

  EXPECT_EQ(to_string(print(item)), "struct S < 'a , T > {a : Vec < T >}");
  EXPECT_EQ(text_of(&field_type(*fields_list(*item_fields(item))[0])), "Vec < T >");
  ASSERT_EQ(generic_params(*item_generics(item)).size(), 2u);
  EXPECT_EQ(generic_params(*item_generics(item))[0]->kind(), SyntaxKind::LifetimeParam);
  // `struct` and `S` are the input's own tokens.
  TokenStream printed = print(item);
  EXPECT_EQ(printed[0].span(), source.tokens()[0].span());
  EXPECT_EQ(printed[1].span(), source.tokens()[1].span());
  // The original is untouched.
  EXPECT_EQ(to_string(print(parsed.value())), "struct S < T > {a : u8 , b : T}");

  auto reparsed = parse_all(printed, parse_item);
  ASSERT_TRUE(reparsed.ok());
  EXPECT_EQ(debug_tree(reparsed.value()), debug_tree(item));
}

TEST(ParseItems, StructAndEnumAccessors) {
  Syntax s = must_parse_item(
      "#[derive(Clone)] pub struct S<'a, T: Copy = u8> where T: 'a { #[pin] pub(crate) a: &'a T, "
      "b: T }");
  EXPECT_EQ(item_kind(s), SyntaxKind::Struct);
  EXPECT_EQ(item_attributes(s).size(), 1u);
  EXPECT_EQ(text_of(&item_visibility(s)), "pub");
  EXPECT_EQ(text_of(item_name(s)), "S");
  EXPECT_EQ(text_of(item_generics(s)), "< 'a , T : Copy = u8 >");
  EXPECT_EQ(text_of(item_where_clause(s)), "where T : 'a");
  const Syntax* fields = item_fields(s);
  ASSERT_NE(fields, nullptr);
  EXPECT_EQ(fields->kind(), SyntaxKind::FieldsNamed);
  auto list = fields_list(*fields);
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(item_attributes(*list[0]).size(), 1u);
  EXPECT_EQ(text_of(&field_visibility(*list[0])), "pub (crate)");
  EXPECT_EQ(text_of(field_decl_name(*list[0])), "a");
  EXPECT_EQ(text_of(&field_type(*list[0])), "& 'a T");
  EXPECT_TRUE(visibility_is_inherited(field_visibility(*list[1])));

  Syntax t = must_parse_item("struct T(#[pin] pub u8, T);");
  auto tuple = fields_list(*item_fields(t));
  ASSERT_EQ(tuple.size(), 2u);
  EXPECT_EQ(item_fields(t)->kind(), SyntaxKind::FieldsUnnamed);
  EXPECT_EQ(field_decl_name(*tuple[0]), nullptr);
  EXPECT_EQ(text_of(&field_type(*tuple[0])), "u8");
  EXPECT_EQ(item_fields(must_parse_item("struct U;")), nullptr);

  Syntax e = must_parse_item("enum E { A, B(u8), #[x] C { c: T } = 4 }");
  auto variants = enum_variants(e);
  ASSERT_EQ(variants.size(), 3u);
  EXPECT_EQ(text_of(item_name(*variants[1])), "B");
  EXPECT_EQ(item_fields(*variants[0]), nullptr);
  EXPECT_EQ(item_fields(*variants[1])->kind(), SyntaxKind::FieldsUnnamed);
  EXPECT_EQ(text_of(field_decl_name(*fields_list(*item_fields(*variants[2]))[0])), "c");
  EXPECT_EQ(item_attributes(*variants[2]).size(), 1u);
  EXPECT_EQ(text_of(variant_discriminant(*variants[2])), "4");
  EXPECT_EQ(variant_discriminant(*variants[0]), nullptr);
}

TEST(ParseItems, ImplAndFnAccessors) {
  Syntax i = must_parse_item(
      "unsafe impl<T> PinnedDrop for S<T> where T: X { #![inner] fn drop(self: Pin<&mut Self>) "
      "{} type A = u8; }");
  EXPECT_EQ(text_of(item_generics(i)), "< T >");
  EXPECT_EQ(text_of(impl_trait_path(i)), "PinnedDrop");
  EXPECT_EQ(text_of(&impl_self_type(i)), "S < T >");
  EXPECT_EQ(text_of(item_where_clause(i)), "where T : X");
  EXPECT_TRUE(item_has_qualifier(i, "unsafe"));
  EXPECT_FALSE(impl_is_negative(i));
  EXPECT_EQ(item_inner_attributes(i).size(), 1u);
  auto items = item_list(i);
  ASSERT_EQ(items.size(), 2u);
  const Syntax& drop = *items[0];
  const Syntax* receiver = fn_receiver(drop);
  ASSERT_NE(receiver, nullptr);
  EXPECT_EQ(text_of(param_type(*receiver)), "Pin <& mut Self >");
  EXPECT_FALSE(self_param_is_reference(*receiver));
  EXPECT_EQ(text_of(fn_body(drop)), "{}");

  Syntax inherent = must_parse_item("impl S {}");
  EXPECT_EQ(impl_trait_path(inherent), nullptr);
  EXPECT_EQ(text_of(&impl_self_type(inherent)), "S");
  EXPECT_TRUE(impl_is_negative(must_parse_item("impl !Send for S {}")));

  Syntax f = must_parse_item("pub const fn f(&'a mut self, x: u8, ...) -> u8;");
  auto params = fn_params(f);
  ASSERT_EQ(params.size(), 3u);
  EXPECT_TRUE(self_param_is_reference(*params[0]));
  EXPECT_TRUE(self_param_is_mut(*params[0]));
  EXPECT_EQ(param_type(*params[0]), nullptr);
  EXPECT_EQ(text_of(param_pattern(*params[1])), "x");
  EXPECT_EQ(text_of(param_type(*params[1])), "u8");
  EXPECT_EQ(params[2]->kind(), SyntaxKind::VariadicParam);
  EXPECT_EQ(text_of(fn_return_type(f)), "-> u8");
  EXPECT_EQ(fn_body(f), nullptr);
  EXPECT_TRUE(item_has_qualifier(f, "const"));
  EXPECT_FALSE(item_has_qualifier(f, "unsafe"));
  EXPECT_EQ(fn_receiver(must_parse_item("fn g(x: u8) {}")), nullptr);
  EXPECT_EQ(item_generics(must_parse_item("use a;")), nullptr);
}

// Items nest through their braces: 256 levels of modules parse, 300 are refused.
TEST(ParseItems, NestingLimit) {
  for (int depth : {256, 300}) {
    TokenStream inner;
    for (int i = 0; i < depth; ++i) {
      TokenStream level = lex("mod m");
      level.push_back(TokenTree::group(Delimiter::Brace, std::move(inner), Span::call_site()));
      inner = std::move(level);
    }
    auto r = parse_all(inner, parse_item);
    if (depth == 256) {
      EXPECT_TRUE(r.ok());
    } else {
      ASSERT_FALSE(r.ok());
      EXPECT_EQ(r.error().messages()[0].text, nesting_limit_message());
    }
  }
}

}  // namespace
}  // namespace holdfast::syntax
