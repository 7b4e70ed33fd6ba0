// The typed views: reading and editing parsed items without knowing where children are.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <utility>

#include "parse_test_support.hpp"
#include "syntax/ast/expressions.hpp"
#include "syntax/ast/items.hpp"
#include "syntax/ast/patterns.hpp"
#include "syntax/generics_helpers.hpp"
#include "syntax/internal_error.hpp"
#include "syntax/parse.hpp"
#include "syntax/parse/expressions.hpp"
#include "syntax/parse_pieces.hpp"
#include "syntax/quote.hpp"
#include "utils/attrs.hpp"

namespace holdfast::syntax {
namespace {

using testing::lex;

// Parses `text` as a single item and reports the source text when that fails. The check is an
// EXPECT_ one because gtest's ASSERT_ macros return from the function without a value and so only
// compile where the return type is void.
Syntax item_of(std::string_view text) {
  Result<Syntax> item = parse_item_tokens(lex(text));
  EXPECT_TRUE(item.ok()) << text;
  return std::move(item).value();
}

// Token text with spacing left out: `> :` and `>:` are the same tokens for the compiler.
std::string token_text(TokenSpan tokens) {
  // Joins top-level trees with one space whatever their original spacing, so two texts compare
  // equal when their tokens and their grouping are the same. `packed(2)` comes out as `packed
  // (2)`: a space before the group, none just inside it.
  std::string out;
  for (const TokenTree& t : tokens) {
    if (!out.empty()) out += ' ';
    if (!t.is_group()) {
      out += t.to_string();
      continue;
    }
    // A group is rendered by recursion on its stream, with its delimiters set directly against the
    // inner text. Groups nested to any depth are therefore compared by content, not just by their
    // outer delimiters.
    out += std::string(open_text(t.delimiter())) + token_text(t.stream()) +
           std::string(close_text(t.delimiter()));
  }
  return out;
}

// The two overloads are the two sides of a comparison: this one prints a tree back to tokens, the
// other lexes the expected Rust source. Both end in token_text, so expected strings can be spaced
// and wrapped freely.
std::string text_of(const Syntax& e) { return token_text(print(e)); }
std::string text_of(std::string_view rust) { return token_text(lex(rust)); }

// One call-site span for every token the tests make by hand. The tests that use it compare text or
// look for exceptions, so they do not depend on where such a token claims to come from.
const Span kSite = Span::call_site();

// A node parsed by `parse` from a template, as expansion code builds the pieces it inserts.
Syntax node(Result<Syntax> (*parse)(TokenSpan), std::string_view text, QuoteArgs args = {}) {
  // The template is filled in first, each `#name` taking the argument of that name, and `parse`
  // then sees the finished tokens. The function passed decides what kind of node comes back, so it
  // has to match the place where the node is inserted.
  Result<Syntax> parsed = parse(Template(text)(args));
  EXPECT_TRUE(parsed.ok()) << text;
  return std::move(parsed).value();
}

// The mutable projection of a struct: its generics with `'pin` first, its where clause
// with `Foo<T>: 'pin` last, each field a pinned or a plain reference to its type.
TEST(AstTest, ProjectionStructFromAParsedStruct) {
  Syntax item = item_of(
      "#[derive(Debug)] pub struct Foo<T, U: Clone> where T: Copy { #[pin] a: T, pub b: "
      "Vec<U> }");
  // A view for reading only. It stays on `item` through the whole test, so the parsed name,
  // generics and where clause are still available after the copy has been changed.
  ast::Struct original(item);

  // All edits go to this copy. Editing `item` itself would change what `original` reads in the
  // steps below.
  Syntax projection = item;
  ast::StructMut proj(projection);
  proj.replace_attrs({});
  // The pieces are joined into one identifier: `__` + `Foo` + `Projection` gives
  // `__FooProjection`.
  proj.rename(format_ident("__", original.ident(), "Projection"));
  // The lifetime goes to the front because Rust requires lifetime parameters before type
  // parameters.
  proj.generics_mut().push_front(node(&parse_generic_param_tokens, "'pin"), kSite);
  // Split from the original, not from the projection, whose generics already hold `'pin`. The type
  // generics are the bare names `<T, U>` without the `Clone` bound, so the predicate below reads
  // `Foo<T, U>: 'pin`.
  SplitGenerics split =
      split_for_impl(original.generics().syntax(), original.where_clause().syntax());
  // The clause already holds `T: Copy`, so push_back also has to supply the separating comma:
  // `where T: Copy, Foo<T, U>: 'pin`.
  proj.where_clause_mut().push_back(
      node(&parse_where_predicate_tokens, "#name #ty_generics: 'pin",
           {{"name", original.ident()}, {"ty_generics", split.type_generics}}),
      kSite);
  for (ast::FieldMut field : proj.fields_mut()->fields_mut()) {
    // This has to be read before replace_attrs at the end of the loop body, which drops the
    // `#[pin]` it looks for.
    bool pinned = SliceExt(field.attrs()).find("pin") != nullptr;
    const Syntax& ty = field.ty().syntax();
    // The old type is copied into the template's arguments before set_type replaces it in the
    // field. The parentheses keep the result valid for types with a `+`: `&'pin mut (dyn A + B)`
    // parses, while the same text without them does not.
    field.set_type(node(&parse_type_tokens, pinned ? "Pin<&'pin mut (#ty)>" : "&'pin mut (#ty)",
                        {{"ty", Syntax(ty)}}));
    field.replace_attrs({});
  }

  // The text comparison also covers what the edits must leave alone: `pub` on the struct and on
  // `b`, the bound `U: Clone`, and the field names.
  EXPECT_EQ(text_of(projection),
            text_of(("pub struct __FooProjection<'pin, T, U: Clone> where T: Copy, "
                     "Foo<T, U>: 'pin { a: Pin<&'pin mut (T)>, pub b: &'pin mut (Vec<U>) }")));
  // The original is untouched, and each field type of the copy is the parsed template around
  // the original type.
  EXPECT_EQ(original.ident().text(), "Foo");
  // Text alone would not show how the new type is nested. The dump shows that the template became
  // real nodes: a reference inside the generic arguments of `Pin`, and the original path `T`
  // inside a TypeParen.
  EXPECT_EQ(debug_tree(ast::Struct(projection).fields()->fields().first()->ty().syntax()),
            "(TypePath (Path (PathSegment Pin (GenericArgs < (TypeReference & (Lifetime ' pin) "
            "mut (TypeParen ((TypePath (Path (PathSegment T)))))) >))))");
}

// The inner function of a pinned destructor: renamed, its receiver an ordinary parameter,
// and a shadowing empty function as its first statement.
TEST(AstTest, FunctionRenameWithNewReceiverAndFirstStatement) {
  Syntax item = item_of("fn drop(self: Pin<&mut Self>) { let this = self; this.log(); }");
  ast::FnMut inner(item);
  // One token used twice, for the new function name and for the empty function in its body. The
  // two names must be equal for the shadowing to work.
  TokenTree name = TokenTree::ident("__drop_inner", kSite);
  Syntax self_ty = node(&parse_type_tokens, "Foo");
  inner.rename(name);
  // Only the parameter changes. The body still says `let this = self`, as the expected text below
  // shows, so renaming uses of `self` is a separate job from replacing the receiver.
  inner.replace_receiver(node(&parse_fn_param_tokens, "__self: Pin<&mut #ty>", {{"ty", self_ty}}));
  // An item declared in a block is in scope throughout that block, so a body that names
  // `__drop_inner` reaches this empty function and cannot recurse into the enclosing one.
  inner.body_mut()->push_front_stmt(node(&parse_stmt_tokens, "fn #name() {}", {{"name", name}}));

  EXPECT_EQ(text_of(item), text_of("fn __drop_inner(__self: Pin<&mut Foo>) { fn __drop_inner() {} "
                                   "let this = self; this.log(); }"));
  // `__self: Pin<&mut Foo>` is an ordinary typed parameter, so the function no longer has a
  // receiver, and the first parameter reads as an FnParam with an identifier pattern.
  EXPECT_FALSE(inner.receiver());
  EXPECT_EQ(inner.params().first()->as_fn_param()->ident_pattern()->ident().text(), "__self");
}

// The rest of a pinned destructor's rewrite: the receiver's attributes, `mut` and type on
// the new parameter; an attribute on the impl; its trait path; the outer body replaced.
TEST(AstTest, ReceiverAttributesMutAndTypeCarryOver) {
  Syntax impl_item = item_of(
      "impl PinnedDrop for Foo { #[inline] fn drop(#[a] mut self: Pin<&mut Self>) { x(); } }");
  ast::ImplMut impl(impl_item);
  impl.push_attr(node(&parse_attribute_tokens, "#[doc(hidden)]"));
  impl.set_trait_path(node(&parse_path_tokens, "::holdfast::__private::PinnedDrop"));
  // This view sits on the method inside `impl_item`, so every edit made through `outer` shows up
  // when the impl is printed at the end.
  ast::FnMut outer(impl.items_mut().first()->syntax_mut());
  // The copy is taken before `outer` is edited. That is why the inner function keeps `#[inline]`,
  // the original body and the `mut` of the receiver, and does not become unsafe.
  Syntax copy = outer.syntax();
  ast::FnMut inner(copy);
  // The receiver belongs to `copy`, so its type, `mut` and attributes must all be read before
  // replace_receiver below takes it out of the parameter list.
  ast::SelfParam receiver = *inner.receiver();

  Syntax param = node(&parse_fn_param_tokens, "__self: #ty", {{"ty", receiver.ty()->syntax()}});
  ast::FnParamMut typed(param);
  // On a receiver the `mut` stands before `self`; on a typed parameter it belongs to the
  // identifier pattern. `mut self: T` therefore becomes `mut __self: T`.
  typed.ident_pattern_mut()->set_mut(receiver.is_mut(), kSite);
  // The new parameter gets its own copy of the attribute list, so `#[a]` ends up on both the inner
  // parameter and the outer receiver.
  typed.replace_attrs(receiver.attrs().copy());
  // The last step that may follow a read of `receiver`: from here on the parameter it described is
  // gone from the inner function.
  inner.replace_receiver(std::move(param));
  inner.rename(TokenTree::ident("__drop_inner", kSite));

  outer.make_unsafe(kSite);
  // The new outer body only hands `self` on, so the binding no longer needs to be mutable. The
  // `mut` inside `Pin<&mut Self>` is part of the type and stays.
  outer.receiver_mut()->remove_binding_mut();
  SyntaxList body;
  // `copy` must be fully edited by now, since the list receives it as it stands. A function is an
  // item, so it can be a statement of the outer body.
  body.push_back(copy);
  body.push_back(node(&parse_stmt_tokens, "__drop_inner(#self_token);",
                      {{"self_token", outer.receiver()->self_token()}}));
  // The old statements `x();` are dropped from the outer method and live on only in the inner
  // function, which was copied from it earlier.
  outer.body_mut()->replace_stmts(std::move(body));

  // `#[inline]` is expected twice, once on the method and once on the function copied from it,
  // while `unsafe` is expected on the outer one only.
  EXPECT_EQ(text_of(impl_item),
            text_of("#[doc(hidden)] impl ::holdfast::__private::PinnedDrop for Foo { #[inline] "
                    "unsafe fn drop(#[a] self: Pin<&mut Self>) { #[inline] fn __drop_inner(#[a] "
                    "mut __self: Pin<&mut Self>) { x(); } __drop_inner(self); } }"));
}

TEST(AstTest, OuterMethodBecomesUnsafeAndLosesTheBindingMut) {
  struct Case {
    std::string_view method, edited;
  };
  // Rust fixes the qualifier order as const, async, unsafe, extern, so the new keyword goes after
  // `const` or `async` but before `extern "C"`. In `&mut self` the `mut` belongs to the reference,
  // not to the binding, and has to survive. The last row checks that both edits change nothing
  // when there is nothing to do.
  const Case cases[] = {
      {"fn drop(mut self: Pin<&mut Self>) {}", "unsafe fn drop(self: Pin<&mut Self>) {}"},
      {"pub const fn f(&mut self) {}", "pub const unsafe fn f(&mut self) {}"},
      {"async extern \"C\" fn f(mut self) {}", "async unsafe extern \"C\" fn f(self) {}"},
      {"unsafe fn f(self) {}", "unsafe fn f(self) {}"},
  };
  for (const Case& c : cases) {
    Syntax item = item_of(c.method);
    ast::FnMut fn(item);
    fn.make_unsafe(kSite);
    fn.receiver_mut()->remove_binding_mut();
    EXPECT_EQ(text_of(item), text_of((c.edited))) << c.method;
    EXPECT_TRUE(fn.is_unsafe());
  }
}

TEST(AstTest, GenericsAndWhereClausesGrowWithTheirPunctuation) {
  struct Case {
    std::string_view generics;
    std::size_t index;
    std::string_view inserted;
  };
  // Inserting into empty generics has to create the angle brackets too. `<T>` and `<T,>` give the
  // same result at index 1: the existing trailing comma serves as the separator and is not
  // doubled. In the last row the bound and default of `T` must move along with it.
  const Case cases[] = {
      {"", 0, "<'pin>"},
      {"<T>", 0, "<'pin, T>"},
      {"<T>", 1, "<T, 'pin>"},
      {"<T,>", 1, "<T, 'pin>"},
      {"<'a, T: Clone = u8>", 1, "<'a, 'pin, T: Clone = u8>"},
  };
  for (const Case& c : cases) {
    Syntax generics = parse_generics_tokens(lex(c.generics)).value();
    // The index counts parameters, not commas, and may equal the number of parameters, which means
    // append.
    ast::GenericsMut(generics).insert(c.index, node(&parse_generic_param_tokens, "'pin"), kSite);
    EXPECT_EQ(text_of(generics), text_of((c.inserted))) << c.generics;
    // The first parameter is a lifetime if `'pin` went in at index 0 or if the source already
    // began with one. `<T>` with index 1 gives false; `<'a, T: Clone = u8>` with index 1 gives
    // true because of its `'a`.
    EXPECT_EQ(ast::Generics(generics).params().first()->is_lifetime(),
              c.index == 0 || c.generics.find('\'') != std::string_view::npos);
  }
  struct WhereCase {
    std::string_view where, appended;
  };
  // An empty clause gains the `where` keyword along with its first predicate, and a trailing comma
  // is used as the separator, so the second and third rows end the same.
  const WhereCase wheres[] = {
      {"", "where X: 'pin"},
      {"where T: Copy", "where T: Copy, X: 'pin"},
      {"where T: Copy,", "where T: Copy, X: 'pin"},
  };
  for (const WhereCase& c : wheres) {
    Syntax where = parse_where_clause_tokens(lex(c.where)).value();
    ast::WhereClauseMut(where).push_back(node(&parse_where_predicate_tokens, "X: 'pin"), kSite);
    EXPECT_EQ(text_of(where), text_of((c.appended))) << c.where;
  }
}

TEST(AstTest, ReadsItemsByKindThroughFragments) {
  Syntax item = item_of(
      "#[a] #[b] impl<T> !Tr for S<T> where T: Copy { #![inner] fn f(&'a mut self, x: u8) -> "
      "u8 { x } const C: u8 = 1; }");
  ast::Impl impl(item);
  EXPECT_EQ(impl.attrs().size(), 2u);
  EXPECT_TRUE(impl.attrs().first()->is("a"));
  // Two layers are unwrapped here: value() takes the lookup's Result, and the optional inside says
  // whether the attribute was found.
  std::optional<std::size_t> b = SliceExt(impl.attrs()).position_exact("b").value();
  ASSERT_TRUE(b.has_value());
  EXPECT_TRUE(impl.attrs()[*b].is("b"));
  EXPECT_TRUE(impl.is_negative());
  EXPECT_TRUE(impl.trait_path()->is_ident("Tr"));
  EXPECT_EQ(text_of(impl.self_type().syntax()), "S < T >");
  // `#![inner]` is counted apart from the two outer attributes, and it does not count as an item
  // in the check that follows.
  EXPECT_EQ(impl.inner_attrs().size(), 1u);
  EXPECT_EQ(impl.items().size(), 2u);
  ast::Fn f(impl.items().first()->syntax());
  EXPECT_TRUE(f.receiver()->is_reference());
  // is_mut also answers true for `&'a mut self`, where the `mut` belongs to the reference.
  // remove_binding_mut leaves that one alone, so the two are not opposites.
  EXPECT_TRUE(f.receiver()->is_mut());
  EXPECT_EQ(f.receiver()->lifetime()->text(), "'a");
  EXPECT_EQ(text_of(f.return_type()->syntax()), "u8");
  // The receiver counts as a parameter: `self` and `x` make two.
  EXPECT_EQ(f.params().size(), 2u);

  // A `$i:item` fragment is looked through where an item is expected.
  TokenStream tokens;
  // A group without visible delimiters is how a macro's captured fragment reaches the parser.
  tokens.push_back(testing::none_group(lex("enum E<'a> { A(&'a u8), B { x: u8 } = 3 }")));
  Syntax grouped = parse_item_tokens(tokens).value();
  // The view of the group answers inner_kind and name for the enum inside it. To use the enum's
  // own view, the test has to take inner() first, as it does for `e`.
  ast::Item any(grouped);
  EXPECT_EQ(any.inner_kind(), SyntaxKind::Enum);
  EXPECT_EQ(any.name()->ident().text(), "E");
  ast::Enum e(any.inner().syntax());
  std::string variants;
  for (ast::Variant v : e.variants()) {
    // Each variant is written with a mark for the shape of its fields: `A(&'a u8)` gives `A()` and
    // `B { x: u8 }` gives `B{}`.
    variants += std::string(v.ident().text()) + (v.fields()->is_named() ? "{}" : "()");
    // The discriminant is the expression alone; the `=` is added here. That gives `B{}=3`.
    if (v.discriminant()) variants += "=" + text_of(*v.discriminant());
  }
  EXPECT_EQ(variants, "A()B{}=3");
}

TEST(AstTest, ReadsExpressionsByKind) {
  Syntax e = testing::parse_all(lex("S { a: 1, b, ..c }.f::<u8>(|x: u8| x + 1, m!{})"), parse_expr)
                 .value();
  // For a method call the callee is the expression before the dot, here the whole struct literal,
  // and the name and its `::<u8>` are read through method().
  ast::CallLike call(e);
  EXPECT_EQ(call.method()->ident().text(), "f");
  EXPECT_TRUE(call.method()->has_arguments());
  ast::StructExpr s(call.callee().syntax());
  EXPECT_TRUE(s.path().is_ident("S"));
  std::string fields;
  for (ast::StructExprField f : s.fields())
    fields += std::string(f.name().text()) + (f.value() ? "=" : "") + ";";
  // `a: 1` has a value and gives `a=;`. The shorthand `b` has none and gives `b;`. `..c` is not a
  // field and is read through base() instead.
  EXPECT_EQ(fields, "a=;b;");
  EXPECT_NE(s.base(), nullptr);
  auto args = call.args();
  // An ASSERT_, because the lines below dereference both arguments.
  ASSERT_EQ(args.size(), 2u);
  ast::ClosureExpr closure(args.first()->syntax());
  EXPECT_EQ(text_of(closure.params().first()->ty()->syntax()), "u8");
  // The closure's body ends at the comma that separates the arguments, so it is `x + 1` and not
  // more.
  EXPECT_EQ(ast::BinaryExpr(closure.body()).op(), "+");
  // The argument is an expression node that holds the MacroCall as a child, so the child is
  // fetched before the MacroCall view is put on it.
  EXPECT_TRUE(ast::MacroCall(*(*++args.begin()).syntax().child(SyntaxKind::MacroCall))
                  .path()
                  .is_ident("m"));

  Syntax m = testing::parse_all(lex("match x { _ if g => {} }"), parse_expr).value();
  // The guard is the condition without its `if` keyword.
  EXPECT_EQ(text_of(ast::MatchExpr(m).arms().first()->guard()->syntax()), "g");
  // Rust does not allow a struct literal directly in this position, so `x {` must be read as the
  // scrutinee followed by the match body.
  EXPECT_EQ(text_of(ast::MatchExpr(m).scrutinee().syntax()), "x");
}

TEST(AstTest, MetaListsAndPiecesParseAlone) {
  SyntaxList metas = parse_meta_list(lex("C, packed(2), align = 8,")).value();
  // The list keeps its commas, the trailing one included, so it prints back with the same tokens.
  EXPECT_EQ(token_text(print(metas)), "C , packed (2) , align = 8 ,");
  std::string seen;
  // The range covers the raw list with its commas, but the iteration yields only the Meta nodes:
  // three entries from a list that also prints three commas.
  for (ast::Meta m : ast::Children<ast::Meta>(metas.data(), metas.data() + metas.size())) {
    seen += m.path().segments().front().ident().text();
    // The arguments print as one group. Its stream is the content without the delimiters, which is
    // why the parentheses are added by hand.
    if (m.args()) seen += "(" + std::string(to_string(print(*m.args()).front().stream())) + ")";
    if (m.value()) seen += "=" + text_of(*m.value());
    seen += ";";
  }
  EXPECT_EQ(seen, "C;packed(2);align=8;");

  struct ErrorCase {
    Result<Syntax> (*parse)(TokenSpan);
    std::string_view text, message;
  };
  // These functions must use up their whole input. In the first row `a: u8` parses and the comma
  // is left over, which is the unexpected token; a list is not accepted where one piece is asked
  // for.
  const ErrorCase errors[] = {
      {parse_fn_param_tokens, "a: u8, b: u8", "unexpected token"},
      {parse_fn_param_tokens, "", "unexpected end of input, expected a pattern"},
      {parse_generic_param_tokens, "'a, 'b", "unexpected token"},
      {parse_type_tokens, "u8 u8", "unexpected token"},
  };
  for (const ErrorCase& c : errors) {
    Result<Syntax> r = c.parse(lex(c.text));
    ASSERT_FALSE(r.ok()) << c.text;
    EXPECT_EQ(r.error().messages().front().text, c.message) << c.text;
  }
  EXPECT_EQ(parse_meta_list(lex("a b")).error().messages().front().text, "unexpected token");
  // The empty place between the two commas is reported as an end of input, although `b` still
  // follows.
  EXPECT_EQ(parse_meta_list(lex("a,,b")).error().messages().front().text,
            "unexpected end of input, expected identifier");
  // A receiver is accepted as a parameter on its own, with no surrounding function.
  EXPECT_EQ(text_of(parse_fn_param_tokens(lex("&'a mut self")).value()), text_of("&'a mut self"));

  // A parameter parses on its own: an error names and points at the user's token, not at
  // tokens of a declaration or list built around it.
  struct SpanCase {
    Result<Syntax> (*parse)(TokenSpan);
    std::string_view text;
    std::size_t token;  // index of the token the error points at
    std::string_view message;
  };
  // Indices count top-level trees, so a group is one token. In `x: u8 = 3` the tokens are `x`,
  // `:`, `u8`, `=`, which puts the error at 3. In `(x, y) u8` the parentheses are token 0 and `u8`
  // is token 1. In the last row token 3 is the comma: the `>` after it must not be taken as the
  // end of a generics list.
  const SpanCase spans[] = {
      {parse_fn_param_tokens, "x: u8 = 3", 3, "unexpected token"},
      // Without a `:` the parameter is a type alone, as in an edition-2015 trait method.
      {parse_fn_param_tokens, "x u8", 1, "unexpected token"},
      {parse_fn_param_tokens, "(x, y) u8", 1, "unexpected token"},
      {parse_generic_param_tokens, "T: Clone u8", 3, "unexpected token"},
      {parse_generic_param_tokens, "T: Clone, > U", 3, "unexpected token"},
  };
  for (const SpanCase& c : spans) {
    // Lexed once and kept, so the location in the error and the expected location come from the
    // same tokens.
    TokenStream tokens = lex(c.text);
    Result<Syntax> r = c.parse(tokens);
    ASSERT_FALSE(r.ok()) << c.text;
    EXPECT_EQ(r.error().messages().front().text, c.message) << c.text;
    EXPECT_EQ(r.error().messages().front().start.location, tokens.at(c.token).span().location)
        << c.text;
  }
}

// Misuse of a view, or a view of an edited tree that lost a child, is an internal error.
TEST(AstTest, MisuseIsAnInternalError) {
  Syntax fn = item_of("fn f(x: u8) {}");
  // cast answers a wrong kind with an empty result, so it can be used to ask; the constructor
  // throws and is for code that already knows the kind.
  EXPECT_FALSE(ast::Struct::cast(fn));
  EXPECT_THROW(ast::Struct{fn}, InternalError);

  // An edit that drops the Name: the views notice.
  Syntax strukt = item_of("struct S { a: u8 }");
  SyntaxList& c = strukt.children_mut();
  c.erase(
      std::remove_if(c.begin(), c.end(), [](const Syntax& e) { return e.is(SyntaxKind::Name); }),
      c.end());
  EXPECT_THROW(ast::Struct(strukt).ident(), InternalError);
  // The same damaged node gives different answers. A Struct must have a name, so its view throws
  // above, while an Item may be of a kind without one, such as an impl, so its name reads as
  // absent.
  EXPECT_FALSE(ast::Item(strukt).name());

  // Hand-built nodes without the children their kind has.
  EXPECT_THROW(ast::FieldList(Syntax::node(SyntaxKind::FieldsNamed)).fields(), InternalError);
  // A bare node passes as far as its kind goes; what is missing is the child that the accessor
  // needs.
  EXPECT_THROW(ast::Field(Syntax::node(SyntaxKind::Field)).ty(), InternalError);
  EXPECT_THROW(ast::Item(Syntax::node(SyntaxKind::Struct)).visibility(), InternalError);
  EXPECT_THROW(ast::Fn(Syntax::node(SyntaxKind::Fn)).params(), InternalError);
  EXPECT_THROW(ast::Item(Syntax::node(SyntaxKind::ItemGroup)).inner(), InternalError);
  EXPECT_THROW(ast::Impl(Syntax::node(SyntaxKind::Impl)).self_type(), InternalError);
  EXPECT_THROW(ast::Enum(Syntax::node(SyntaxKind::Enum)).variants(), InternalError);
  EXPECT_THROW(ast::BinaryExpr(Syntax::node(SyntaxKind::BinaryExpr)).lhs(), InternalError);
  EXPECT_THROW(ast::LetExpr(Syntax::node(SyntaxKind::LetExpr)).pattern(), InternalError);
  EXPECT_THROW(ast::CallLike(Syntax::node(SyntaxKind::CallExpr)).args(), InternalError);
  EXPECT_THROW(ast::CallLike(Syntax::node(SyntaxKind::MethodCallExpr)).method(), InternalError);
  EXPECT_THROW(ast::ClosureExpr(Syntax::node(SyntaxKind::ClosureExpr)).params(), InternalError);
  EXPECT_THROW(ast::FieldExpr(Syntax::node(SyntaxKind::FieldExpr)).name(), InternalError);
  // A `return` without a value is ordinary Rust, so here a missing child is not an error.
  EXPECT_FALSE(ast::JumpExpr(Syntax::node(SyntaxKind::ReturnExpr)).value());

  // Edits with the wrong kind of node, or at a place that does not exist.
  Syntax ty = parse_type_tokens(lex("u8")).value();
  // The replacement is an expression node, which cannot stand where a type is expected.
  EXPECT_THROW(ast::TypeMut(ty).replace(node(&parse_expr_tokens, "1")), InternalError);
  Syntax generics = parse_generics_tokens(lex("<T>")).value();
  // `<T>` has one parameter, so 0 and 1 are the valid places; 2 would leave a gap.
  EXPECT_THROW(ast::GenericsMut(generics).insert(2, node(&parse_generic_param_tokens, "U"), kSite),
               InternalError);
  // `fn f(x: u8)` has no receiver to replace, and its first parameter must not be taken for one.
  EXPECT_THROW(ast::FnMut(fn).replace_receiver(node(&parse_fn_param_tokens, "y: u8")),
               InternalError);
}

// The views of generics, paths, types, attributes, visibilities and macro calls on
// hand-built or edited trees that lack a child: an internal error, not a read past the
// children.
TEST(AstTest, ViewsCheckHandBuiltTrees) {
  // Hides the file-level node(), which parses a template. Here a node is built from its kind
  // alone, with no parser to guarantee its children.
  auto node = [](SyntaxKind kind) { return Syntax::node(kind); };
  auto with = [](SyntaxKind kind, Syntax child) { return Syntax::node(kind, std::move(child)); };
  // A delimited group with nothing inside, both as a token and as a list of children. It tests
  // accessors that find the group they look for and then read its first element.
  auto empty_group = [](Delimiter d) { return Syntax::group(TokenTree::group(d, {}, kSite), {}); };
  auto punct = [](char c) { return Syntax::token(TokenTree::punct(c, Spacing::Alone, kSite)); };
  const struct {
    const char* what;
    // Each row delays its read until the loop below runs it inside EXPECT_THROW, so one table can
    // hold accessors with different result types.
    std::function<void()> read;
  } misuses[] = {
      {"GenericParam::const_type",
       [&] { ast::GenericParam(node(SyntaxKind::ConstParam)).const_type(); }},
      {"GenericParam::default_value",
       [&] { ast::GenericParam(with(SyntaxKind::TypeParam, punct('='))).default_value(); }},
      {"WherePredicate::bounded_type",
       [&] { ast::WherePredicate(node(SyntaxKind::TypePredicate)).bounded_type(); }},
      {"WherePredicate::bounds",
       [&] { ast::WherePredicate(node(SyntaxKind::TypePredicate)).bounds(); }},
      {"PathSegment::ident", [&] { ast::PathSegment(node(SyntaxKind::PathSegment)).ident(); }},
      {"PathSegment::ident of a group",
       [&] {
         // The segment has a child here, but it is a group where an identifier belongs, so
         // checking only that a child exists would not be enough.
         ast::PathSegment(with(SyntaxKind::PathSegment, empty_group(Delimiter::Parenthesis)))
             .ident();
       }},
      {"Path::segments",
       [&] { ast::Path(with(SyntaxKind::Path, empty_group(Delimiter::None))).segments(); }},
      {"Path::segments back", [&] { ast::Path(node(SyntaxKind::Path)).segments().back(); }},
      {"GenericArg::assoc_value",
       [&] { ast::GenericArg(node(SyntaxKind::AssocEquality)).assoc_value(); }},
      {"GenericArg::assoc_value of a constraint",
       [&] { ast::GenericArg(node(SyntaxKind::AssocConstraint)).assoc_value(); }},
      {"Type::path", [&] { ast::Type(node(SyntaxKind::TypePath)).path(); }},
      {"Type::element of a reference",
       [&] { ast::Type(node(SyntaxKind::TypeReference)).element(); }},
      {"Type::element of a slice", [&] { ast::Type(node(SyntaxKind::TypeSlice)).element(); }},
      {"Type::tuple_elements", [&] { ast::Type(node(SyntaxKind::TypeTuple)).tuple_elements(); }},
      {"Type::bounds", [&] { ast::Type(node(SyntaxKind::TypeImplTrait)).bounds(); }},
      {"Bound::trait_path", [&] { ast::Bound(node(SyntaxKind::TraitBound)).trait_path(); }},
      {"Bound::trait_path in parentheses",
       [&] {
         ast::Bound(with(SyntaxKind::TraitBound, empty_group(Delimiter::Parenthesis))).trait_path();
       }},
      {"Fn::return_type",
       [&] { ast::Fn(with(SyntaxKind::Fn, node(SyntaxKind::ReturnType))).return_type(); }},
      {"Attribute::meta", [&] { ast::Attribute(node(SyntaxKind::Attribute)).meta(); }},
      {"Attribute::meta of empty brackets",
       [&] {
         // The brackets are present but empty, a different gap from the row above it, where the
         // attribute has no children at all.
         ast::Attribute(with(SyntaxKind::Attribute, empty_group(Delimiter::Bracket))).meta();
       }},
      {"Attribute::path", [&] { ast::Attribute(node(SyntaxKind::Attribute)).path(); }},
      {"Meta::path", [&] { ast::Meta(node(SyntaxKind::AttrMeta)).path(); }},
      {"MacroCall::path", [&] { ast::MacroCall(node(SyntaxKind::MacroCall)).path(); }},
      {"MacroCall::group",
       [&] { ast::MacroCall(with(SyntaxKind::MacroCall, node(SyntaxKind::Path))).group(); }},
      {"Visibility::is_inherited",
       [&] {
         // A Visibility that wraps an empty group is an error, while one without children means
         // inherited, as the last check of this test shows.
         ast::Visibility(with(SyntaxKind::Visibility, empty_group(Delimiter::None))).is_inherited();
       }},
  };
  // The name of the row is printed on failure, since all rows share this one line.
  for (const auto& m : misuses) EXPECT_THROW(m.read(), InternalError) << m.what;

  // What a kind may lack reads as absent, not as an error.
  EXPECT_FALSE(ast::Type(node(SyntaxKind::TypePath)).element());
  // The same accessor throws for a bare TypeTuple above. A tuple type must have its group, while a
  // path type simply has no elements.
  EXPECT_TRUE(ast::Type(node(SyntaxKind::TypePath)).tuple_elements().empty());
  EXPECT_EQ(ast::Type(node(SyntaxKind::TypePath)).bounds(), nullptr);
  EXPECT_FALSE(ast::Bound(node(SyntaxKind::Lifetime)).trait_path());
  EXPECT_EQ(ast::GenericArg(node(SyntaxKind::ConstArg)).assoc_value(), nullptr);
  // Without an `=` there is no default. With an `=` and nothing after it, as in the table above,
  // the read throws.
  EXPECT_EQ(ast::GenericParam(node(SyntaxKind::TypeParam)).default_value(), nullptr);
  EXPECT_EQ(ast::Meta(node(SyntaxKind::AttrMeta)).name_value(), nullptr);
  EXPECT_EQ(ast::PathSegment(node(SyntaxKind::PathSegment)).parenthesized_args(), nullptr);
  EXPECT_TRUE(ast::Visibility(node(SyntaxKind::Visibility)).is_inherited());
}

// The views of expressions, patterns and statements check the shapes they read: on
// hand-built or edited trees that lack a child their kind has, an internal error, not a
// read past the children.
TEST(AstTest, BodyViewsCheckHandBuiltTrees) {
  auto node = [](SyntaxKind kind) { return Syntax::node(kind); };
  auto with = [](SyntaxKind kind, Syntax child) { return Syntax::node(kind, std::move(child)); };
  auto empty_group = [](Delimiter d) { return Syntax::group(TokenTree::group(d, {}, kSite), {}); };
  auto punct = [](char c) { return Syntax::token(TokenTree::punct(c, Spacing::Alone, kSite)); };
  // Used for a keyword without its follow-up: an IfExpr that holds `else` but no branch after it.
  auto ident = [](const char* text) { return Syntax::token(TokenTree::ident(text, kSite)); };
  const struct {
    const char* what;
    std::function<void()> read;
  } misuses[] = {
      {"Block::statements", [&] { ast::Block(node(SyntaxKind::Block)).statements(); }},
      {"Block::inner_attrs",
       [&] { ast::Block(with(SyntaxKind::Block, empty_group(Delimiter::None))).inner_attrs(); }},
      {"ExprStmt::expr", [&] { ast::ExprStmt(node(SyntaxKind::ExprStmt)).expr(); }},
      {"LetStmt::pattern", [&] { ast::LetStmt(node(SyntaxKind::LetStmt)).pattern(); }},
      {"LetStmt::init", [&] { ast::LetStmt(with(SyntaxKind::LetStmt, punct('='))).init(); }},
      {"LetStmt::else_block",
       [&] { ast::LetStmt(with(SyntaxKind::LetStmt, node(SyntaxKind::LetElse))).else_block(); }},
      {"MacroStmt::call", [&] { ast::MacroStmt(node(SyntaxKind::MacroStmt)).call(); }},
      {"PathExpr::path", [&] { ast::PathExpr(node(SyntaxKind::PathExpr)).path(); }},
      {"MacroExpr::call", [&] { ast::MacroExpr(node(SyntaxKind::MacroExpr)).call(); }},
      {"TupleIndexChainExpr::indices",
       [&] { ast::TupleIndexChainExpr(node(SyntaxKind::TupleIndexChainExpr)).indices(); }},
      {"IfExpr::condition", [&] { ast::IfExpr(node(SyntaxKind::IfExpr)).condition(); }},
      {"IfExpr::block", [&] { ast::IfExpr(node(SyntaxKind::IfExpr)).block(); }},
      {"IfExpr::else_branch",
       [&] { ast::IfExpr(with(SyntaxKind::IfExpr, ident("else"))).else_branch(); }},
      {"LetExpr::scrutinee", [&] { ast::LetExpr(node(SyntaxKind::LetExpr)).scrutinee(); }},
      {"BlockExpr::block", [&] { ast::BlockExpr(node(SyntaxKind::UnsafeBlockExpr)).block(); }},
      {"BlockExpr::label",
       [&] { ast::BlockExpr(with(SyntaxKind::BlockExpr, node(SyntaxKind::Label))).label(); }},
      {"LoopExpr::block", [&] { ast::LoopExpr(node(SyntaxKind::LoopExpr)).block(); }},
      {"WhileExpr::condition", [&] { ast::WhileExpr(node(SyntaxKind::WhileExpr)).condition(); }},
      {"ForExpr::pattern", [&] { ast::ForExpr(node(SyntaxKind::ForExpr)).pattern(); }},
      {"ForExpr::iterator", [&] { ast::ForExpr(node(SyntaxKind::ForExpr)).iterator(); }},
      {"IdentPat::ident", [&] { ast::IdentPat(node(SyntaxKind::IdentPat)).ident(); }},
      {"TupleStructPat::path",
       [&] { ast::TupleStructPat(node(SyntaxKind::TupleStructPat)).path(); }},
      {"TupleStructPat::elements",
       [&] { ast::TupleStructPat(node(SyntaxKind::TupleStructPat)).elements(); }},
      {"TuplePat::elements", [&] { ast::TuplePat(node(SyntaxKind::TuplePat)).elements(); }},
      {"SlicePat::elements",
       [&] {
         // A slice pattern needs square brackets, so a group with another delimiter must not be
         // read as its element list.
         ast::SlicePat(with(SyntaxKind::SlicePat, empty_group(Delimiter::Parenthesis))).elements();
       }},
      {"StructPat::fields", [&] { ast::StructPat(node(SyntaxKind::StructPat)).fields(); }},
      {"StructPat::has_rest", [&] { ast::StructPat(node(SyntaxKind::StructPat)).has_rest(); }},
      {"StructPatField::pattern",
       [&] { ast::StructPatField(node(SyntaxKind::StructPatField)).pattern(); }},
      {"StructPatField::name",
       [&] { ast::StructPatField(node(SyntaxKind::StructPatField)).name(); }},
      {"StructPatField::name of a box without a binding",
       [&] {
         // The field's name would come from the binding inside the `box` pattern, and this one has
         // no binding to take it from.
         ast::StructPatField(with(SyntaxKind::StructPatField, node(SyntaxKind::BoxPat))).name();
       }},
      {"RefPat::inner", [&] { ast::RefPat(node(SyntaxKind::RefPat)).inner(); }},
      {"RefPat::inner of an empty group",
       [&] { ast::RefPat(with(SyntaxKind::RefPat, empty_group(Delimiter::Parenthesis))).inner(); }},
      {"WrapperPat::inner of a fragment",
       [&] {
         ast::WrapperPat(with(SyntaxKind::NoneGroupPat, empty_group(Delimiter::None))).inner();
       }},
  };
  // As in the previous test, the row's name tells which accessor failed to throw.
  for (const auto& m : misuses) EXPECT_THROW(m.read(), InternalError) << m.what;

  // What a kind may lack reads as absent, not as an error.
  EXPECT_FALSE(ast::ExprStmt(node(SyntaxKind::ExprStmt)).has_semicolon());
  EXPECT_FALSE(ast::MacroStmt(node(SyntaxKind::MacroStmt)).has_semicolon());
  // Braces with no statements are a complete, empty block, so the tail is absent. The table above
  // has the broken forms: no group, or one of the wrong delimiter.
  EXPECT_FALSE(ast::Block(with(SyntaxKind::Block, empty_group(Delimiter::Brace))).tail());
  EXPECT_FALSE(ast::IdentPat(node(SyntaxKind::IdentPat)).is_ref());
  EXPECT_EQ(ast::IdentPat(node(SyntaxKind::IdentPat)).subpattern(), nullptr);
  EXPECT_FALSE(ast::LetStmt(node(SyntaxKind::LetStmt)).ty());
  // `let x;` is valid Rust, so a missing `=` means no initializer, whereas an `=` with nothing
  // after it throws in the table above.
  EXPECT_FALSE(ast::LetStmt(node(SyntaxKind::LetStmt)).init());
  EXPECT_EQ(ast::IfExpr(node(SyntaxKind::IfExpr)).else_branch(), nullptr);
  // The LoopExpr view also accepts a WhileExpr node, but not a BlockExpr, which is refused below.
  EXPECT_FALSE(ast::LoopExpr(node(SyntaxKind::WhileExpr)).label());
  EXPECT_FALSE(ast::JumpExpr(node(SyntaxKind::BreakExpr)).label());

  // A view of another kind's node is refused at once.
  EXPECT_THROW(ast::IfExpr(node(SyntaxKind::WhileExpr)), InternalError);
  EXPECT_THROW(ast::LoopExpr(node(SyntaxKind::BlockExpr)), InternalError);
  EXPECT_THROW(ast::WrapperPat(node(SyntaxKind::IdentPat)), InternalError);
  EXPECT_THROW(ast::ExprStmt(node(SyntaxKind::LetStmt)), InternalError);

  // An edited arm that keeps its `=>` but lost its body.
  Syntax m = parse_expr_tokens(lex("match x { A => 1 }")).value();
  // `arm` is a copy of the node, so the edit below does not reach `m`.
  Syntax arm = ast::MatchExpr(m).arms().first()->syntax();
  SyntaxList& c = arm.children_mut();
  // The body of the arm is the literal `1`, so removing the LitExpr child leaves the pattern and
  // the `=>` with nothing after it.
  c.erase(
      std::remove_if(c.begin(), c.end(), [](const Syntax& e) { return e.is(SyntaxKind::LitExpr); }),
      c.end());
  // Finding the `=>` is not enough: body() must also check that something follows it before
  // reading on.
  EXPECT_THROW(ast::MatchArm(arm).body(), InternalError);
}

}  // namespace
}  // namespace holdfast::syntax
