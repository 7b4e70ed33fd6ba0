#include "syntax/quote.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "syntax/internal_error.hpp"
#include "syntax/limits.hpp"
#include "syntax/parse/expressions.hpp"
#include "syntax/spans.hpp"
#include "syntax/token.hpp"
#include "syntax/tree.hpp"
#include "testing/lexer.hpp"
#include "testing/source.hpp"
#include "testing/token_diff.hpp"

namespace holdfast::syntax {
namespace {

// The two indices only have to differ: a token's span then tells whether it came from the template
// or from a value.
const Span kTemplate = Span::from_index(100);
const Span kInput = Span::from_index(7);

// Tokens as user input would give them: at kInput, with origins.
TokenStream input(std::string_view text) {
  // Lexing puts every token at kInput, so the tokens of a value cannot be told apart by span, only
  // by origin.
  Result<TokenStream> tokens = lex_with_span(text, kInput);
  EXPECT_TRUE(tokens.ok()) << text;
  std::uint32_t n = 0;
  for (TokenTree& t : tokens.value()) {
    // Origins are half-open ranges counted over top-level trees only: `a + b` gets 0..1, 1..2 and
    // 2..3. A group takes one number and its contents are not numbered here, so a test that needs
    // an origin inside a group sets it by hand.
    t.set_origin(n, n + 1);
    ++n;
  }
  return std::move(tokens).value();
}

// Nothing is parsed here: each top-level token becomes an opaque child, and the Path kind is used
// even for text such as `x.0`. That is enough for tests that only print the node back to tokens.
Syntax node_of(std::string_view text) {
  SyntaxList children;
  for (const TokenTree& t : input(text)) children.push_back(Syntax::opaque(t));
  return Syntax::node(SyntaxKind::Path, std::move(children));
}

// The template built from `text`, its tokens at kTemplate.
TokenStream at(std::string_view text, QuoteArgs args = {}) {
  return Template(text).at(kTemplate, args);
}

// The message of the internal error `run` raises.
std::string internal_error_of(const std::function<void()>& run) {
  try {
    run();
  } catch (const InternalError& e) {
    return std::string(e.message());
  }
  return "no internal error";
}

// Every span in the stream, groups' delimiters included, is `span`.
void expect_all_spans(TokenSpan tokens, Span span, const std::string& where) {
  for (const TokenTree& t : tokens) {
    EXPECT_EQ(t.span(), span) << where << ": " << t.to_string();
    if (t.is_group()) {
      EXPECT_EQ(t.span_open(), span) << where;
      EXPECT_EQ(t.span_close(), span) << where;
      expect_all_spans(t.stream(), span, where);
    }
  }
}

TEST(QuoteTest, TemplateTokensTakeTheSpanAndValuesKeepTheirs) {
  TokenStream ty = input("Vec<T>");
  TokenStream out = at("fn f(x: #ty) -> [u8; 2] { x }", {{"ty", ty}});
  EXPECT_EQ(to_string(out), "fn f (x : Vec < T >) -> [u8 ; 2] {x}");
  ASSERT_EQ(out.size(), 7u);
  const TokenTree& parens = out[2];
  TokenStream template_part = {
      out[0], out[1], out[3], out[4], out[5], out[6], parens.stream()[0], parens.stream()[1]};
  expect_all_spans(template_part, kTemplate, "template");
  EXPECT_EQ(parens.span(), kTemplate);
  EXPECT_EQ(parens.span_open(), kTemplate);
  EXPECT_EQ(parens.span_close(), kTemplate);
  ASSERT_EQ(parens.stream().size(), 6u);
  for (std::size_t i = 2; i < 6; ++i) {
    EXPECT_EQ(parens.stream()[i].span(), kInput) << i;
    EXPECT_EQ(parens.stream()[i].origin(), ty[i - 2].origin()) << i;
  }
  EXPECT_EQ(out[0].origin(), kNoOrigin);
}

// A Template is compiled once and kept; each use still gets its own span and its own
// values, in repetitions and separators too, gives what a template built for that one use
// gives, and leaves nothing behind for the next use.
TEST(QuoteTest, AReusedTemplateTakesEachCallsSpanAndValues) {
  constexpr std::string_view kText = "struct S { #(#names: u8),* } [#x]";
  static const Template kReused(kText);
  const Span spans[] = {kTemplate, Span::from_index(200), Span::call_site(), kTemplate};
  for (Span span : spans) {
    TokenStream a = input("a"), b = input("b"), x = input("1");
    syntax::ArenaVec<TokenStream> names = {a, b};
    TokenStream out = kReused.at(span, {{"names", names}, {"x", x}});
    EXPECT_EQ(
        testing::first_difference(Template(kText).at(span, {{"names", names}, {"x", x}}), out),
        std::nullopt);
    EXPECT_EQ(to_string(out), "struct S {a : u8 , b : u8} [1]");
    ASSERT_EQ(out.size(), 4u);
    TokenSpan fields = out[2].stream();
    ASSERT_EQ(fields.size(), 7u);
    expect_all_spans(
        TokenStream{out[0], out[1], fields[1], fields[2], fields[3], fields[5], fields[6]}, span,
        "template");
    EXPECT_EQ(out[2].span(), span);
    EXPECT_EQ(out[3].span_close(), span);
    EXPECT_EQ(fields[0].span(), kInput);
    EXPECT_EQ(fields[4].origin(), b[0].origin());
    EXPECT_EQ(out[3].stream()[0].span(), kInput);
    // Fewer items the next time round: nothing of this call's list stays.
    syntax::ArenaVec<TokenStream> one = {b};
    EXPECT_EQ(to_string(kReused.at(span, {{"names", one}, {"x", a}})), "struct S {b : u8} [a]");
  }
}

// `into` and `operator()` leave the template's tokens at the call site, `into_at` and `at`
// move them; the `into` forms append to what the stream holds.
TEST(QuoteTest, TheFourEntryPointsAgree) {
  static const Template kText("let #x = [#(#ys)+*];");
  TokenStream x = input("v");
  syntax::ArenaVec<TokenStream> ys = {input("1"), input("2")};
  const TokenStream at_call_site = kText({{"x", x}, {"ys", ys}});
  EXPECT_EQ(to_string(at_call_site), "let v = [1 + 2] ;");
  EXPECT_EQ(
      testing::first_difference(kText.at(Span::call_site(), {{"x", x}, {"ys", ys}}), at_call_site),
      std::nullopt);
  expect_all_spans(
      TokenStream{at_call_site[0], at_call_site[2], at_call_site[4], at_call_site[3].stream()[1]},
      Span::call_site(), "operator()");
  EXPECT_EQ(at_call_site[3].span_open(), Span::call_site());
  EXPECT_EQ(at_call_site[3].stream()[0].span(), kInput);

  TokenStream appended = input("first");
  kText.into(appended, {{"x", x}, {"ys", ys}});
  EXPECT_EQ(to_string(appended), "first let v = [1 + 2] ;");
  EXPECT_EQ(appended[0].span(), kInput);
  EXPECT_EQ(
      testing::first_difference(TokenStream(appended.begin() + 1, appended.end()), at_call_site),
      std::nullopt);

  TokenStream moved = input("first");
  kText.into_at(moved, kTemplate, {{"x", x}, {"ys", ys}});
  EXPECT_EQ(testing::first_difference(TokenStream(moved.begin() + 1, moved.end()),
                                      kText.at(kTemplate, {{"x", x}, {"ys", ys}})),
            std::nullopt);
  expect_all_spans(TokenStream{moved[1], moved[3], moved[5], moved[4].stream()[1]}, kTemplate,
                   "into_at");
  EXPECT_EQ(moved[4].span(), kTemplate);
  EXPECT_EQ(moved[4].span_close(), kTemplate);
  EXPECT_EQ(moved[4].stream()[2].span(), kInput);
  EXPECT_EQ(moved[2].span(), kInput);
}

// More holes than an expansion keeps off the heap (24), each filled from its own argument.
TEST(QuoteTest, ATemplateWithManyHoles) {
  constexpr std::size_t kHoles = 26;
  std::string text, expected;
  std::vector<std::string> names;
  syntax::ArenaVec<TokenStream> values;
  for (std::size_t i = 0; i < kHoles; ++i) {
    names.push_back("h" + std::to_string(i));
    values.push_back(input("v" + std::to_string(i)));
    text += "(#" + names.back() + ") ";
    expected += std::string(expected.empty() ? "" : " ") + "(v" + std::to_string(i) + ")";
  }
  const Template many(text);
  // The arguments in reverse: they are matched by name, not by place.
  auto arg = [&](std::size_t i) { return QuoteArg{names[kHoles - 1 - i], values[kHoles - 1 - i]}; };
  TokenStream out = many.at(
      kTemplate, {arg(0),  arg(1),  arg(2),  arg(3),  arg(4),  arg(5),  arg(6),  arg(7),  arg(8),
                  arg(9),  arg(10), arg(11), arg(12), arg(13), arg(14), arg(15), arg(16), arg(17),
                  arg(18), arg(19), arg(20), arg(21), arg(22), arg(23), arg(24), arg(25)});
  EXPECT_EQ(to_string(out), expected);
  EXPECT_EQ(out[25].stream()[0].span(), kInput);
  EXPECT_EQ(out[25].span(), kTemplate);
}

TEST(QuoteTest, EveryKindOfValueInterpolates) {
  TokenStream stream = input("a + b");
  TokenTree token = make_ident("name", kInput);
  Syntax element = node_of("x::y(z)");
  const Syntax* absent = nullptr;
  EXPECT_EQ(
      to_string(at("[#stream] [#token] [#element] [#present] [#absent]", {{"stream", stream},
                                                                          {"token", token},
                                                                          {"element", element},
                                                                          {"present", &element},
                                                                          {"absent", absent}})),
      "[a + b] [name] [x :: y (z)] [x :: y (z)] []");
  // Groups printed from a tree keep their input spans.
  TokenStream out = at("#element", {{"element", element}});
  ASSERT_EQ(out.size(), 5u);
  EXPECT_EQ(out[4].span_open(), kInput);
}

TEST(QuoteTest, RepetitionsIterateOverLists) {
  syntax::ArenaVec<TokenStream> names = {input("a"), input("b"), input("c")};
  syntax::ArenaVec<TokenStream> types = {input("u8"), input("Vec<u16>"), input("()")};
  SyntaxList nodes;
  nodes.push_back(node_of("x.0"));
  nodes.push_back(node_of("y"));
  syntax::ArenaVec<const Syntax*> pointers = {&nodes[1], nullptr, &nodes[0]};
  TokenStream one = input("One");
  TokenStream letters = input("p q r s");
  syntax::ArenaVec<TokenStream> none;

  EXPECT_EQ(to_string(at("#(#names),*", {{"names", names}})), "a , b , c");
  EXPECT_EQ(to_string(at("#(#names)*", {{"names", names}})), "a b c");
  EXPECT_EQ(to_string(at("S { #(#names: #types),* }", {{"names", names}, {"types", types}})),
            "S {a : u8 , b : Vec < u16 > , c : ()}");
  // A single value repeats with every item; holes inside groups of the body take part.
  EXPECT_EQ(to_string(at("#( impl #one for [#names] {} )*", {{"one", one}, {"names", names}})),
            "impl One for [a] {} impl One for [b] {} impl One for [c] {}");
  EXPECT_EQ(to_string(at("#(#nodes);*", {{"nodes", nodes}})), "x . 0 ; y");
  EXPECT_EQ(to_string(at("#([#pointers])*", {{"pointers", pointers}})), "[y] [] [x . 0]");
  EXPECT_EQ(to_string(at("#(#letters)|*", {{"letters", each_token(letters)}})), "p | q | r | s");
  // No items: no output and no separator; the text around stays.
  EXPECT_EQ(to_string(at("f(#(#none),*)", {{"none", none}})), "f ()");
  // `*` straight after a repetition without separator is the repetition's own.
  EXPECT_EQ(to_string(at("#(#names)* * 2", {{"names", names}})), "a b c * 2");
}

TEST(QuoteTest, SeparatorsAndPunctuationBeforeHolesStandAlone) {
  syntax::ArenaVec<TokenStream> refs = {input("&x"), input("&y")};
  TokenStream colons = input("::core");
  TokenStream out = at("#(&#refs),* <#colons>", {{"refs", refs}, {"colons", colons}});
  // Lexed alone, `&#`, `,*` and `<#` would be joint: printed joint, `&&x` is a different
  // token sequence and `<::` too.
  EXPECT_EQ(to_string(out), "& & x , & & y < :: core >");
  ASSERT_EQ(out.size(), 12u);
  for (std::size_t i : {0, 3, 4, 7}) EXPECT_FALSE(out[i].joint()) << i;
  // The value's own spacing is untouched.
  EXPECT_TRUE(out[8].joint());
}

TEST(QuoteTest, AttributesAndInnerAttributesAreTemplateText) {
  TokenTree doc = string_literal_token("the doc", kInput);
  TokenStream out = at("#![allow(dead_code)] #[doc = #doc] /// more\nstruct S;", {{"doc", doc}});
  EXPECT_EQ(to_string(out),
            "#! [allow (dead_code)] # [doc = \"the doc\"] # [doc = \" more\"] struct S ;");
  EXPECT_EQ(out[4].stream()[2].span(), kInput);
}

TEST(QuoteTest, ATypicalImplTemplate) {
  TokenStream impl_generics = input("<'a, T: Unpin>");
  TokenStream ty_generics = input("<'a, T>");
  TokenStream where_clause;  // none
  TokenStream vis = input("pub(crate)");
  TokenTree ident = make_ident("Example", kInput);
  TokenTree proj = format_ident("__", ident, "Projection");
  syntax::ArenaVec<TokenStream> fields = {input("first"), input("r#type")};
  TokenStream out = at(R"(
      impl #impl_generics #ident #ty_generics #where_clause {
          #vis fn project<'pin>(self: _holdfast::__private::Pin<&'pin mut Self>) -> #proj #ty_generics {
              unsafe { let Self { #(#fields),* } = self.get_unchecked_mut(); #proj { #(#fields),* } }
          }
      })",
                       {{"impl_generics", impl_generics},
                        {"ident", ident},
                        {"ty_generics", ty_generics},
                        {"where_clause", where_clause},
                        {"vis", vis},
                        {"proj", proj},
                        {"fields", fields}});
  EXPECT_EQ(to_string(out),
            "impl < 'a , T : Unpin > Example < 'a , T > {pub (crate) fn project < 'pin > "
            "(self : _holdfast :: __private :: Pin <& 'pin mut Self >) -> __ExampleProjection "
            "< 'a , T > {unsafe {let Self {first , r#type} = self . get_unchecked_mut () ; "
            "__ExampleProjection {first , r#type}}}}");
}

// The separator and the punctuation before a hole lose their joint spacing even where
// they are followed by more punctuation; repeated holes and single values around a
// repetition are filled in place, with the separators between items only.
TEST(QuoteTest, RepetitionsBetweenSingleValues) {
  TokenStream x = input("x");
  syntax::ArenaVec<TokenStream> ys = {input("1"), input("2"), input("3")};
  TokenStream out = at("#x +#(#ys - #x)-* + #x", {{"x", x}, {"ys", ys}});
  EXPECT_EQ(to_string(out), "x + 1 - x - 2 - x - 3 - x + x");
  ASSERT_EQ(out.size(), 15u);
  for (std::size_t i : {1, 3, 5, 7, 9, 11, 13}) {
    EXPECT_FALSE(out[i].joint()) << i;
    EXPECT_EQ(out[i].span(), kTemplate) << i;
  }
  for (std::size_t i : {0, 2, 4, 6, 8, 10, 12, 14}) EXPECT_EQ(out[i].span(), kInput) << i;
  // A list used twice in one body gives the same item at both places.
  EXPECT_EQ(to_string(at("#(#ys: #ys),*", {{"ys", ys}})), "1 : 1 , 2 : 2 , 3 : 3");
}

// Input as deep as the lexer and parser accept, interpolated one level deeper still, as a
// generated impl puts the user's expression inside its own braces.
TEST(QuoteTest, TheDeepestAcceptedInputQuotesAndPrints) {
  std::string text = std::string(kMaxNestingDepth, '(') + "x" + std::string(kMaxNestingDepth, ')');
  TokenStream tokens = input(text);
  Parser p(tokens);
  auto expr = parse_expr(p);
  ASSERT_TRUE(expr.ok());
  TokenStream out = at("fn f() -> u8 { #e }", {{"e", expr.value()}});
  std::string printed(to_string(out));
  EXPECT_EQ(printed, "fn f () -> u8 {" + text + "}");
  // The interpolated tokens keep their spans down to the innermost one.
  const TokenTree* inner = &out.back().stream().front();
  for (int depth = 1; depth < kMaxNestingDepth; ++depth) inner = &inner->stream().front();
  EXPECT_EQ(inner->stream().front().span(), kInput);
}

// Mistakes in the template's text show when it is built, before any expansion.
TEST(QuoteTest, MalformedTemplatesAreInternalErrorsWhenBuilt) {
  struct Case {
    std::string_view text;
    std::string message;
  };
  const Case cases[] = {
      {"#(#two),",
       "internal error: quote: `#(...)` must be followed by `*` or by a separator and `*`"},
      {"#(#two)",
       "internal error: quote: `#(...)` must be followed by `*` or by a separator and `*`"},
      {"#(#two) +",
       "internal error: quote: `#(...)` must be followed by `*` or by a separator and `*`"},
      {"#(#two #(#two)*)*", "internal error: quote: repetitions do not nest"},
      {"#(#two [#(#two)*])*", "internal error: quote: repetitions do not nest"},
      {"#(a b)*", "internal error: quote: a repetition without a hole in it"},
      {"#([#] x),*", "internal error: quote: a repetition without a hole in it"},
      {"fn f( {", "internal error: quote: the template does not lex: "},
  };
  for (const Case& c : cases) {
    std::string message = internal_error_of([&] { Template t(c.text); });
    EXPECT_EQ(message.substr(0, c.message.size()), c.message) << c.text << ": " << message;
  }
  // `#` before anything but a name or a parenthesis is template text.
  EXPECT_EQ(to_string(at("# # [a] #! #{} #")), "# # [a] #! # {} #");
}

// The macro's templates are lexed by the compiler through the shim, which answers with
// tokens at spans and with tree numbers of its own: a template takes them at the call site,
// without origins, and the lexer of a scope is the thread's only while the scope lives.
TEST(QuoteTest, TemplatesAreLexedByTheThreadsTemplateLexer) {
  struct Host {
    int calls = 0;
    std::uint32_t trees = 0;
    // What the bridge decodes: every tree numbered, at spans of the host's numbering.
    TokenStream numbered(TokenSpan tokens) {
      TokenStream out;
      for (const TokenTree& t : tokens) {
        TokenTree tree = t.is_group() ? TokenTree::group(t.delimiter(), numbered(t.stream()),
                                                         Span::from_index(40 + trees))
                                      : t;
        tree.set_origin(trees, trees + 1);
        ++trees;
        out.push_back(tree);
      }
      return out;
    }
    static Result<TokenStream> lex(std::string_view text, const void* context) {
      Host& host = *static_cast<Host*>(const_cast<void*>(context));
      ++host.calls;
      return host.numbered(input(text));
    }
  };
  Host host;
  {
    TemplateLexerScope scope(TemplateLexer{&Host::lex, &host});
    Template from_host("fn f(x: u8) -> #ty { x }");
    EXPECT_EQ(host.calls, 1);
    TokenStream out = from_host.at(kTemplate, {{"ty", input("u8")}});
    EXPECT_EQ(to_string(out), "fn f (x : u8) -> u8 {x}");
    for (std::size_t i : {0, 1, 2, 3, 4, 6}) {  // not 5, the value
      EXPECT_EQ(out[i].origin(), kNoOrigin) << i;
      EXPECT_EQ(out[i].span(), kTemplate) << i;
    }
    for (std::size_t group : {2, 6}) {
      for (const TokenTree& t : out[group].stream()) {
        EXPECT_EQ(t.origin(), kNoOrigin) << t.to_string();
        EXPECT_EQ(t.span(), kTemplate) << t.to_string();
      }
    }
  }
  Template after_scope("g()");
  EXPECT_EQ(host.calls, 1);
  EXPECT_EQ(to_string(after_scope({})), "g ()");
}

// Mistakes in the arguments show when the template is expanded.
TEST(QuoteTest, ArgumentsThatDoNotFitAreInternalErrors) {
  TokenStream a = input("a");
  TokenStream number = input("1");
  syntax::ArenaVec<TokenStream> two = {input("x"), input("y")};
  syntax::ArenaVec<TokenStream> three = {input("x"), input("y"), input("z")};
  syntax::ArenaVec<TokenStream> none;
  struct Case {
    std::string_view text;
    std::function<TokenStream(const Template&)> expand;
    std::string message;
  };
  const Case cases[] = {
      {"#a #b",
       [&](const Template& t) {
         return t({{"a", a}});
       },
       "internal error: quote: no argument for `#b`"},
      // Every hole needs its argument, even in a repetition of no items.
      {"#(#none #b)*",
       [&](const Template& t) {
         return t({{"none", none}});
       },
       "internal error: quote: no argument for `#b`"},
      {"#a",
       [&](const Template& t) {
         return t.at(kTemplate, {{"a", a}, {"b", a}});
       },
       "internal error: quote: argument `#b` is not in the template"},
      {"#a",
       [&](const Template& t) {
         return t({{"a", a}, {"a", a}});
       },
       "internal error: quote: argument `#a` given twice"},
      {"f(#two)",
       [&](const Template& t) {
         return t({{"two", two}});
       },
       "internal error: quote: `#two` is a list, outside a repetition"},
      {"#(#two)* #two",
       [&](const Template& t) {
         return t({{"two", two}});
       },
       "internal error: quote: `#two` is a list, outside a repetition"},
      {"#(#two #three)*",
       [&](const Template& t) {
         return t({{"two", two}, {"three", three}});
       },
       "internal error: quote: lists of different lengths in one repetition: `#three` has 3 items, "
       "another 2"},
      {"#(#two [#three])*",
       [&](const Template& t) {
         return t.at(kTemplate, {{"two", two}, {"three", three}});
       },
       "internal error: quote: lists of different lengths in one repetition: `#three` has 3 items, "
       "another 2"},
      {"#(#a)*",
       [&](const Template& t) {
         return t({{"a", a}});
       },
       "internal error: quote: a repetition without a list in it"},
  };
  for (const Case& c : cases) {
    const Template t(c.text);
    std::string message = internal_error_of([&] { c.expand(t); });
    EXPECT_EQ(message.substr(0, c.message.size()), c.message) << c.text << ": " << message;
    // A failed expansion leaves the template as it was.
    EXPECT_EQ(internal_error_of([&] { c.expand(t); }), message) << c.text;
  }
  const std::string not_ident = "internal error: format_ident: `1` is not an identifier";
  EXPECT_EQ(
      internal_error_of([&] { format_ident("x", number.front(), ""); }).substr(0, not_ident.size()),
      not_ident);
}

TEST(QuoteTest, IdentifierAndLiteralHelpers) {
  struct Case {
    std::string text;
    std::string printed;
  };
  const Case idents[] = {{"field", "field"}, {"type", "r#type"}, {"async", "r#async"},
                         {"self", "self"},   {"Self", "Self"},   {"crate", "crate"},
                         {"super", "super"}, {"_", "_"},         {"union", "union"}};
  for (const Case& c : idents) {
    TokenTree t = make_ident(c.text, kInput);
    EXPECT_EQ(t.to_string(), c.printed);
    EXPECT_EQ(t.text(), c.text);
    EXPECT_EQ(t.span(), kInput);
  }
  TokenTree raw_name = TokenTree::ident("Foo", Span::from_index(5), /*raw=*/true);
  TokenTree proj = format_ident("__", raw_name, "Projection");
  EXPECT_EQ(proj.to_string(), "__FooProjection");
  EXPECT_EQ(proj.span(), Span::from_index(5));
  EXPECT_EQ(format_ident("", TokenTree::ident("type", kInput, true), "").to_string(), "r#type");
  EXPECT_EQ(format_ident("__", TokenTree::ident("type", kInput, true), "").to_string(), "__type");

  EXPECT_EQ(string_literal_token("a \"b\"\n", kInput).to_string(), "\"a \\\"b\\\"\\n\"");
  EXPECT_EQ(string_literal_token("", kInput).span(), kInput);
  EXPECT_EQ(index_literal(0, kInput).to_string(), "0");
  EXPECT_EQ(index_literal(31, kInput).span(), kInput);
}

TEST(SpansTest, SpanOfATokenSequence) {
  TokenStream tokens = {TokenTree::group(Delimiter::Brace, {}, Span::from_index(2),
                                         Span::from_index(3), Span::from_index(4)),
                        TokenTree::ident("x", Span::from_index(5))};
  EXPECT_EQ(span_of(tokens), Span::from_index(2).join(Span::from_index(5)));
  EXPECT_EQ(span_of(TokenStream{tokens[1]}), Span::from_index(5));
  EXPECT_TRUE(span_of({}).is_call_site());
}

TEST(SpansTest, RespanTokensSetsTopLevelSpansAndGroupDelimitersOnly) {
  TokenStream original = input("a (b [c] {}) 'd");
  testing::edit_contents(original[1], [](TokenStream& s) { s[0].set_origin(40, 41); });
  TokenStream tokens = respan_tokens(original, kTemplate);
  EXPECT_EQ(to_string(tokens), "a (b [c] {}) 'd");
  ASSERT_EQ(tokens.size(), 4u);
  for (const TokenTree& t : tokens) {
    EXPECT_EQ(t.span(), kTemplate) << t.to_string();
    EXPECT_EQ(t.origin(), kNoOrigin) << t.to_string();
  }
  const TokenTree& parens = tokens[1];
  EXPECT_EQ(parens.span_open(), kTemplate);
  EXPECT_EQ(parens.span_close(), kTemplate);
  // The contents of the group, nested groups included, keep their spans and origins.
  ASSERT_EQ(parens.stream().size(), 3u);
  for (const TokenTree& t : parens.stream()) {
    EXPECT_EQ(t.span(), kInput) << t.to_string();
    EXPECT_EQ(t.span_open(), kInput) << t.to_string();
  }
  EXPECT_EQ(parens.stream()[0].origin(), 40u);
  EXPECT_TRUE(respan_tokens({}, kTemplate).empty());
}

}  // namespace
}  // namespace holdfast::syntax
