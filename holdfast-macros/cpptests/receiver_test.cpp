#include "utils/receiver.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "parse_test_support.hpp"
#include "syntax/parse.hpp"

namespace holdfast {
namespace {

using syntax::Parser;
using syntax::Span;
using syntax::Syntax;
using syntax::SyntaxKind;
using syntax::TokenSpan;
using syntax::TokenStream;
using syntax::TokenTree;
using testing::Source;

// A self type on line 1 and an item on line 2 of one source, so that every token has its
// own span and a token moved from the self type into the item shows where it came from.
class Fixture {
 public:
  Fixture(std::string_view self_ty, std::string_view item)
      : source_(std::string(self_ty) + "\n" + std::string(item)), tokens_(source_.tokens()) {
    std::uint32_t next = 0;
    number_in_preorder(tokens_, next);
    Parser p(tokens_);
    syntax::Result<Syntax> ty = syntax::parse_type(p);
    syntax::Result<Syntax> parsed = ty.ok() ? syntax::parse_item(p) : ty.error();
    if (!parsed.ok() || !p.at_end()) {
      ADD_FAILURE() << "fixture does not parse: " << self_ty << " / " << item;
      return;
    }
    self_ty_ = std::move(ty).value();
    item_ = std::move(parsed).value();
  }

  // Runs the replacement over the fn's body with the receiver `__self` (a body moved into a
  // free function), or over the whole item when it has no body, without a receiver (as the
  // derive does with a struct or enum).
  Fixture& rewrite() {
    if (!item_) return *this;
    Syntax* body = item_->child_mut(SyntaxKind::Block);
    EXPECT_TRUE((body ? ReplaceReceiver(*self_ty_, "__self") : ReplaceReceiver(*self_ty_))
                    .visit(body ? *body : *item_)
                    .ok());
    return *this;
  }

  std::string text() const { return testing::text_of(tokens()); }
  TokenStream tokens() const { return item_ ? syntax::print(*item_) : TokenStream{}; }

  // Each token of the item followed by where its span points: `@col` on the item's line,
  // `@1:col` on the self type's line, `@cs` at the call site; a group as its delimiters,
  // each with its own span.
  std::string spans() const { return trace(tokens()); }

 private:
  std::string where(Span span) const {
    std::string at = source_.where(span);
    if (at == "call site") return "@cs";
    return at.rfind("2:", 0) == 0 ? "@" + at.substr(2) : "@" + at;
  }
  std::string trace(TokenSpan stream) const {
    std::string out;
    for (const TokenTree& t : stream) {
      if (!out.empty()) out += ' ';
      if (!t.is_group()) {
        out += std::string(t.to_string()) + where(t.span());
        continue;
      }
      out += std::string(syntax::open_text(t.delimiter())) + where(t.span_open());
      std::string inner = trace(t.stream());
      if (!inner.empty()) out += ' ' + inner;
      out += ' ' + std::string(syntax::close_text(t.delimiter())) + where(t.span_close());
    }
    return out;
  }

  // Origins as the bridge gives them to input trees: a tree that keeps its origin is
  // handed back as the compiler's own.
  static void number_in_preorder(TokenStream& stream, std::uint32_t& next) {
    for (TokenTree& t : stream) {
      std::uint32_t begin = next++;
      if (t.is_group()) {
        testing::edit_contents(t, [&](TokenStream& inner) { number_in_preorder(inner, next); });
      }
      t.set_origin(begin, next);
    }
  }

  Source source_;
  TokenStream tokens_;
  std::optional<Syntax> self_ty_;
  std::optional<Syntax> item_;
};

// The text of `fn` with its body rewritten for the self type.
std::string rewritten(std::string_view self_ty, std::string_view fn) {
  return Fixture(self_ty, fn).rewrite().text();
}

struct Case {
  std::string_view self_ty, input, expected;
};

void expect_rewrites(const Case* begin, const Case* end) {
  for (const Case* c = begin; c != end; ++c) {
    EXPECT_EQ(rewritten(c->self_ty, c->input), testing::normalised(c->expected))
        << c->self_ty << " / " << c->input;
  }
}
template <std::size_t N>
void expect_rewrites(const Case (&cases)[N]) {
  expect_rewrites(cases, cases + N);
}

TEST(ReplaceReceiver, ReceiverBecomesTheParameterInExpressions) {
  static constexpr Case kCases[] = {
      {"Foo<T>", "fn drop(&mut self) { self.x; self.m(); f(self); g(&mut self.y, *self); }",
       "fn drop(&mut self) { __self.x; __self.m(); f(__self); g(&mut __self.y, *__self); }"},
      // paths of two or more segments keep their identifiers
      {"Foo<T>", "fn drop(&mut self) { self::util(); crate::x(); super::y::z; }",
       "fn drop(&mut self) { self::util(); crate::x(); super::y::z; }"},
      // closures and async blocks are part of the body
      {"Foo<T>",
       "fn drop(&mut self) { let c = |x: u8| self.a + x; let b = async move { self.b }; }",
       "fn drop(&mut self) { let c = |x: u8| __self.a + x; let b = async move { __self.b }; }"},
  };
  expect_rewrites(kCases);
}

TEST(ReplaceReceiver, SelfTypeInTypesAndExpressions) {
  static constexpr Case kCases[] = {
      {"Foo<T>", "fn drop(&mut self) { let x: Self = Self::new(); }",
       "fn drop(&mut self) { let x: Foo<T> = <Foo<T>>::new(); }"},
      // inside other types, and with an associated item
      {"Foo<T>",
       "fn drop(&mut self) { let v: Vec<Self> = Vec::new(); let o: Option<Self::Item> = None; "
       "let r: &mut Self = r; }",
       "fn drop(&mut self) { let v: Vec<Foo<T>> = Vec::new(); let o: Option<<Foo<T>>::Item> = "
       "None; let r: &mut Foo<T> = r; }"},
      // a qualifier keeps its form, only its `Self` is replaced
      {"Foo<T>", "fn drop(&mut self) { <Self as Trait>::X; let a: <Self as Trait>::Y; }",
       "fn drop(&mut self) { <Foo<T> as Trait>::X; let a: <Foo<T> as Trait>::Y; }"},
      // the value `Self`: a unit struct, or a tuple-struct constructor
      {"Foo<T>", "fn drop(&mut self) { let a = Self; let b = Self(1, 2); }",
       "fn drop(&mut self) { let a = Foo::<T>; let b = Foo::<T>(1, 2); }"},
      {"Foo", "fn drop(&mut self) { let a: Self = Self::new(); let b = Self(1); }",
       "fn drop(&mut self) { let a: Foo = <Foo>::new(); let b = Foo(1); }"},
      {"crate::m::Foo<'a, T>", "fn drop(&mut self) { Self(1); Self::f(); }",
       "fn drop(&mut self) { crate::m::Foo::<'a, T>(1); <crate::m::Foo<'a, T>>::f(); }"},
      // `Self` with arguments of its own, or after `::`, is not the self type alias
      {"Foo<T>", "fn drop(&mut self) { a::Self::x(); }", "fn drop(&mut self) { a::Self::x(); }"},
  };
  expect_rewrites(kCases);
}

TEST(ReplaceReceiver, StructAndVariantPathsInPatternsAndExpressions) {
  static constexpr Case kCases[] = {
      {"Foo<T>", "fn drop(&mut self) { let Self { a, .. } = s; let t = Self { a, ..s }; }",
       "fn drop(&mut self) { let Foo::<T> { a, .. } = s; let t = Foo::<T> { a, ..s }; }"},
      {"Foo", "fn drop(&mut self) { let Self { a, .. } = s; let t = Self { a, ..s }; }",
       "fn drop(&mut self) { let Foo { a, .. } = s; let t = Foo { a, ..s }; }"},
      // tuple variants in patterns, calls of them in expressions, unit variants
      {"Foo<T>",
       "fn drop(&mut self) { match x { Self::A(v) => Self::A(v), Self::C => Self::C, Self(_) => "
       "{} } }",
       "fn drop(&mut self) { match x { Foo::<T>::A(v) => <Foo<T>>::A(v), <Foo<T>>::C => "
       "<Foo<T>>::C, Foo::<T>(_) => {} } }"},
      // a braced variant takes the type's arguments on its own segment, in patterns and
      // expressions alike
      {"Foo<T>", "fn drop(&mut self) { match x { Self::B { w } => Self::B { w }, } }",
       "fn drop(&mut self) { match x { Foo::B::<T> { w } => Foo::B::<T> { w }, } }"},
      {"L<'a, T>",
       "fn drop(&mut self) { if let Self::A { r, .. } = self { let _ = Self::A { r, x: 1 }; } }",
       "fn drop(&mut self) { if let L::A::<'a, T> { r, .. } = __self { let _ = L::A::<'a, T> { "
       "r, x: 1 }; } }"},
      // tuple variants and associated functions keep the arguments on the type
      {"L<'a, T>", "fn drop(&mut self) { let Self::B(x) = s; Self::new(); let Self { r } = s; }",
       "fn drop(&mut self) { let L::<'a, T>::B(x) = s; <L<'a, T>>::new(); let L::<'a, T> { r } = "
       "s; }"},
      {"m::L<'a>", "fn drop(&mut self) { let Self::A { r } = s; }",
       "fn drop(&mut self) { let m::L::A::<'a> { r } = s; }"},
  };
  expect_rewrites(kCases);
}

TEST(ReplaceReceiver, NestedItemsKeepTheirOwnSelf) {
  static constexpr Case kCases[] = {
      {"Foo<T>",
       "fn drop(&mut self) { fn g(&self) -> Self { self.0 } impl Other { fn h(self) -> Self { "
       "self } } struct L(Box<Self>); self.a; }",
       "fn drop(&mut self) { fn g(&self) -> Self { self.0 } impl Other { fn h(self) -> Self { "
       "self } } struct L(Box<Self>); __self.a; }"},
      {"Foo<T>", "fn drop(&mut self) { mod m { m! { self } } const C: Self = Self::X; Self::X; }",
       "fn drop(&mut self) { mod m { m! { self } } const C: Self = Self::X; <Foo<T>>::X; }"},
  };
  expect_rewrites(kCases);
}

TEST(ReplaceReceiver, MacroArgumentsAreRewrittenAsTokensUnlessTheyHoldFn) {
  static constexpr Case kCases[] = {
      {"Foo<T>", "fn drop(&mut self) { println!(\"{}\", self.x); m!(self.a, |x| x + 1); }",
       "fn drop(&mut self) { println!(\"{}\", __self.x); m!(__self.a, |x| x + 1); }"},
      {"Foo<T>", "fn drop(&mut self) { m!(fn f(self) {}); n!(self, [fn]); }",
       "fn drop(&mut self) { m!(fn f(self) {}); n!(self, [fn]); }"},
      // `Self` in the expression form, alone and before `::`; `self::` names the module
      {"Foo<T>",
       "fn drop(&mut self) { a!(Self::MAX); b!(Self {}); c!(self::K, matches!(x, Self::A { .. } "
       "| Self::B(_))); }",
       "fn drop(&mut self) { a!(Foo::<T>::MAX); b!(Foo::<T> {}); c!(self::K, matches!(x, "
       "Foo::<T>::A { .. } | Foo::<T>::B(_))); }"},
      {"Foo", "fn drop(&mut self) { a!(Self::MAX, Self, self); }",
       "fn drop(&mut self) { a!(Foo::MAX, Foo, __self); }"},
      // before a braced variant the type takes no lifetime arguments: the other arguments
      // go on the variant, as in the parsed form, or none are written; braces that do not
      // begin as fields, and tuple variants, keep them on the type
      {"L<'a, T>",
       "fn drop(&mut self) { a!(x, Self::A { .. }, Self::A { r, x: 1 }, Self::A { r }); "
       "b!(Self::B(_), if x == Self::MAX { f() }); }",
       "fn drop(&mut self) { a!(x, L::A::<'a, T> { .. }, L::A::<'a, T> { r, x: 1 }, "
       "L::A::<'a, T> { r }); b!(L::<'a, T>::B(_), if x == L::<'a, T>::MAX { f() }); }"},
      {"m::L<'a>", "fn drop(&mut self) { a!(Self::A { ref r }, Self::A { 0: x }); }",
       "fn drop(&mut self) { a!(m::L::A { ref r }, m::L::A { 0: x }); }"},
      // macros in patterns and types too
      {"Foo<T>", "fn drop(&mut self) { let m!(self): n!(Self) = x; }",
       "fn drop(&mut self) { let m!(__self): n!(Foo::<T>) = x; }"},
      // a `macro_rules!` definition is expanded inside the body: its rules are rewritten,
      // unless they hold `fn`
      {"Foo<T>",
       "fn drop(&mut self) { macro_rules! get { () => { self.a + Self::N }; } macro_rules! def "
       "{ () => { fn g(self) {} } } get!(); }",
       "fn drop(&mut self) { macro_rules! get { () => { __self.a + Foo::<T>::N }; } "
       "macro_rules! def { () => { fn g(self) {} } } get!(); }"},
  };
  expect_rewrites(kCases);
}

TEST(ReplaceReceiver, ItemDefinitionIsWalkedButNotItsVisibilities) {
  static constexpr Case kCases[] = {
      {"S<T>",
       "pub(self) struct S<T: Into<Self>> where Self: Sized { pub(self) a: Box<Self>, pub(in "
       "self) b: [u8; Self::N], c: fn(Self) -> <Self as Tr>::X }",
       "pub(self) struct S<T: Into<S<T>>> where S<T>: Sized { pub(self) a: Box<S<T>>, pub(in "
       "self) b: [u8; <S<T>>::N], c: fn(S<T>) -> <S<T> as Tr>::X }"},
      {"E<'a>", "enum E<'a> { A(&'a Self), B { next: Option<Box<Self>> }, C = Self::X as isize }",
       "enum E<'a> { A(&'a E<'a>), B { next: Option<Box<E<'a>>> }, C = <E<'a>>::X as isize }"},
      // Without a receiver `self` in macro tokens and paths stays what the user wrote.
      {"S", "struct S { a: [u8; n!(self, Self)], b: m!(self), c: self::T }",
       "struct S { a: [u8; n!(self, S)], b: m!(self), c: self::T }"},
  };
  expect_rewrites(kCases);
}

// Where the new tokens point: the self type at the span of the `Self` it replaces, the
// qualifier's brackets there too, turbofish and added separators at the call site, and
// every other token where it was.
TEST(ReplaceReceiverSpans, ReplacedTokensTakeTheSpanOfWhatTheyReplace) {
  struct SpanCase {
    std::string_view self_ty, input, spans;
  };
  static constexpr SpanCase kCases[] = {
      {"Foo<T>", "fn d(&mut self) { self.x }",
       "fn@0 d@3 (@4 &@5 mut@6 self@10 )@14 {@16 __self@18 .@22 x@23 }@25"},
      // `Self` at columns 25 and 32 (counted from 0)
      {"Foo<T>", "fn d(&mut self) { let x: Self = Self::new(); }",
       "fn@0 d@3 (@4 &@5 mut@6 self@10 )@14 {@16 let@18 x@22 :@23 Foo@25 <@25 T@25 >@25 =@30 "
       "<@32 Foo@32 <@32 T@32 >@32 >@32 :@36 :@37 new@38 (@41 )@42 ;@43 }@45"},
      // `Self` at columns 22 and 42; the contents of a group in the self type keep their
      // spans, the arguments moved onto a variant too
      {"Foo<(A, B)>", "fn d(&mut self) { let Self { a } = s; let Self::V { b } = s; }",
       "fn@0 d@3 (@4 &@5 mut@6 self@10 )@14 {@16 let@18 Foo@22 :@cs :@cs <@22 (@22 A@1:5 ,@1:6 "
       "B@1:8 )@22 >@22 {@27 a@29 }@31 =@33 s@35 ;@36 let@38 Foo@42 :@cs :@cs V@48 :@cs :@cs <@42 "
       "(@42 A@1:5 ,@1:6 B@1:8 )@42 >@42 {@50 b@52 }@54 =@56 s@58 ;@59 }@61"},
      // in macro tokens, with the spans of the macro's groups kept
      {"Foo<T>", "fn d(&mut self) { m!((self), Self); }",
       "fn@0 d@3 (@4 &@5 mut@6 self@10 )@14 {@16 m@18 !@19 (@20 (@21 __self@22 )@26 ,@27 Foo@29 "
       ":@cs :@cs <@29 T@29 >@29 )@33 ;@34 }@36"},
  };

  for (const SpanCase& c : kCases) {
    Fixture fixture(c.self_ty, c.input);
    EXPECT_EQ(fixture.rewrite().spans(), c.spans) << c.input;
  }
}

// True when the two streams are the same trees: texts, spacing, spans and origins.
bool identical(TokenSpan a, TokenSpan b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    const TokenTree& x = a[i];
    const TokenTree& y = b[i];
    if (x.kind() != y.kind() || x.to_string() != y.to_string() || x.spacing() != y.spacing() ||
        x.span() != y.span() || x.span_open() != y.span_open() ||
        x.span_close() != y.span_close() || x.origin() != y.origin()) {
      return false;
    }
    if (x.is_group() && !identical(x.stream(), y.stream())) return false;
  }
  return true;
}

// The group of the macro call that starts the fn's body.
TokenTree macro_group(const Fixture& fixture) {
  TokenStream tokens = fixture.tokens();
  TokenSpan body = tokens.back().stream();
  return body.at(2);  // `m` `!` then the group
}

TEST(ReplaceReceiverTokens, AMacroWithoutSelfStaysExactlyAsItWas) {
  Fixture before("Foo<T>", "fn d(&mut self) { m!(a, [b::c], { d }); }");
  Fixture after("Foo<T>", "fn d(&mut self) { m!(a, [b::c], { d }); }");
  after.rewrite();
  TokenStream original{macro_group(before)};
  TokenStream rewritten{macro_group(after)};
  ASSERT_NE(original.front().origin(), syntax::kNoOrigin);
  EXPECT_TRUE(identical(original, rewritten)) << to_string(rewritten);
}

// A `$p:path` fragment arrives as a none-delimited group holding the path; `Self` inside
// it is the self type as well.
TEST(ReplaceReceiver, PathFragmentHoldingSelf) {
  Source self_source("Foo<T>");
  Parser ty_parser(self_source.tokens());
  syntax::Result<Syntax> ty = syntax::parse_type(ty_parser);
  ASSERT_TRUE(ty.ok());
  struct FragmentCase {
    std::string_view body;
    std::size_t at;
    std::string_view fragment, expected;
  };
  static constexpr FragmentCase kCases[] = {
      {"{ let a = P; }", 3, "Self", "{let a = «Foo : : < T >» ;}"},
      {"{ let a = P { a }; }", 3, "Self::V", "{let a = «Foo : : V : : < T >» {a} ;}"},
      {"{ P(); }", 0, "Self::new", "{«< Foo < T > > : : new» () ;}"},
  };
  for (const FragmentCase& c : kCases) {
    TokenStream tokens = Source(c.body).take_tokens();
    testing::edit_contents(tokens.front(), [&](TokenStream& s) {
      s.at(c.at) = testing::none_group(Source(c.fragment).take_tokens());
    });
    Parser p(tokens);
    syntax::Result<Syntax> block = syntax::parse_block(p);
    ASSERT_TRUE(block.ok()) << c.body;
    EXPECT_TRUE(ReplaceReceiver(ty.value(), "__self").visit(block.value()).ok());
    EXPECT_EQ(testing::text_of(syntax::print(block.value())), c.expected) << c.body;
  }
}

TEST(ReplaceReceiverTokens, VisitTokenStreamReportsWhetherItChanged) {
  Source source("Foo<T>");
  Parser p(source.tokens());
  syntax::Result<Syntax> ty = syntax::parse_type(p);
  ASSERT_TRUE(ty.ok());
  ReplaceReceiver replace(ty.value(), "__self");
  struct TokenCase {
    std::string_view input, expected;
    bool changed;
  };
  static constexpr TokenCase kCases[] = {
      {"a + (b, [c])", "a + (b, [c])", false},
      {"", "", false},
      {"self", "__self", true},
      {"x (y [self])", "x (y [__self])", true},
      {"self :: a", "self :: a", false},
      {"self : a", "__self : a", true},
      {"Self :: A", "Foo :: < T > :: A", true},
      {"< Self as Tr > :: X", "< Foo :: < T > as Tr > :: X", true},
  };
  for (const TokenCase& c : kCases) {
    TokenStream tokens = Source(c.input).take_tokens();
    EXPECT_EQ(replace.visit_token_stream(tokens), c.changed) << c.input;
    EXPECT_EQ(testing::text_of(tokens), testing::normalised(c.expected)) << c.input;
  }
}

TEST(ReceiverHelpers, PrependUnderscoreAndContainsFn) {
  struct IdentCase {
    TokenTree token;
    bool renamed;
    std::string_view after;
  };
  const Span span = Span::from_index(7);
  const IdentCase kIdents[] = {
      {TokenTree::ident("self", span), true, "__self"},
      {TokenTree::ident("Self", span), false, "Self"},
      {TokenTree::ident("selfish", span), false, "selfish"},
      {TokenTree::punct('.', syntax::Spacing::Alone, span), false, "."},
  };
  for (const IdentCase& c : kIdents) {
    TokenTree t = c.token;
    EXPECT_EQ(prepend_underscore_to_self(t), c.renamed) << c.after;
    EXPECT_EQ(t.to_string(), c.after);
    EXPECT_EQ(t.span(), span);
  }

  struct FnCase {
    std::string_view tokens;
    bool has_fn;
  };
  static constexpr FnCase kStreams[] = {
      {"", false},          {"fn", true},           {"a (b [{ fn }])", true},
      {"fnord f n", false}, {"\"fn\" r#fn", false}, {"self . x", false},
  };
  for (const FnCase& c : kStreams) {
    EXPECT_EQ(contains_fn(Source(c.tokens).tokens()), c.has_fn) << c.tokens;
  }
}

}  // namespace
}  // namespace holdfast
