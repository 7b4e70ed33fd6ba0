#include "syntax/quote.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "syntax/internal_error.hpp"
#include "syntax/lexer.hpp"
#include "syntax/limits.hpp"
#include "syntax/parse/expressions.hpp"
#include "syntax/spans.hpp"
#include "syntax/token.hpp"
#include "syntax/tree.hpp"
#include "testing/token_diff.hpp"

namespace holdfast::syntax {
namespace {

const Span kTemplate = Span::from_index(100);
const Span kInput = Span::from_index(7);

// Tokens as user input would give them: at kInput, with origins.
TokenStream input(std::string_view text) {
  Result<TokenStream> tokens = lex_with_span(text, kInput);
  EXPECT_TRUE(tokens.ok()) << text;
  std::uint32_t n = 0;
  for (TokenTree& t : tokens.value()) {
    t.set_origin(n, n + 1);
    ++n;
  }
  return std::move(tokens).value();
}

Syntax node_of(std::string_view text) {
  SyntaxList children;
  for (const TokenTree& t : input(text)) children.push_back(Syntax::opaque(t));
  return Syntax::node(SyntaxKind::Path, std::move(children));
}

// The message of the internal error `run` raises.
std::string internal_error_of(const std::function<void()>& run) {
  try {
    run();
  } catch (const InternalError& e) {
    return e.message();
  }
  return "no internal error";
}

// Every span in the stream, groups' delimiters included, is `span`.
void expect_all_spans(const TokenStream& tokens, Span span, const std::string& where) {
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
  TokenStream out = quote(kTemplate, "fn f(x: #ty) -> [u8; 2] { x }", {{"ty", ty}});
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

// A Template is lexed once and kept; each use still gets its own span and its own values,
// in repetitions and separators too, and gives what `quote` gives.
TEST(QuoteTest, AReusedTemplateTakesEachCallsSpanAndValues) {
  constexpr std::string_view kText = "struct S { #(#names: u8),* } [#x]";
  static const Template kReused(kText);
  const Span spans[] = {kTemplate, Span::from_index(200), Span::call_site(), kTemplate};
  for (Span span : spans) {
    TokenStream a = input("a"), b = input("b"), x = input("1");
    std::vector<TokenStream> names = {a, b};
    TokenStream out = kReused.at(span, {{"names", names}, {"x", x}});
    EXPECT_EQ(testing::first_difference(quote(span, kText, {{"names", names}, {"x", x}}), out),
              std::nullopt);
    EXPECT_EQ(to_string(out), "struct S {a : u8 , b : u8} [1]");
    ASSERT_EQ(out.size(), 4u);
    const TokenStream& fields = out[2].stream();
    ASSERT_EQ(fields.size(), 7u);
    expect_all_spans({out[0], out[1], fields[1], fields[2], fields[3], fields[5], fields[6]}, span,
                     "template");
    EXPECT_EQ(out[2].span(), span);
    EXPECT_EQ(out[3].span_close(), span);
    EXPECT_EQ(fields[0].span(), kInput);
    EXPECT_EQ(fields[4].origin(), b[0].origin());
    EXPECT_EQ(out[3].stream()[0].span(), kInput);
  }
}

TEST(QuoteTest, EveryKindOfValueInterpolates) {
  TokenStream stream = input("a + b");
  TokenTree token = make_ident("name", kInput);
  Syntax element = node_of("x::y(z)");
  const Syntax* absent = nullptr;
  EXPECT_EQ(to_string(quote(kTemplate, "[#stream] [#token] [#element] [#present] [#absent]",
                            {{"stream", stream},
                             {"token", token},
                             {"element", element},
                             {"present", &element},
                             {"absent", absent}})),
            "[a + b] [name] [x :: y (z)] [x :: y (z)] []");
  // Groups printed from a tree keep their input spans.
  TokenStream out = quote(kTemplate, "#element", {{"element", element}});
  ASSERT_EQ(out.size(), 5u);
  EXPECT_EQ(out[4].span_open(), kInput);
}

TEST(QuoteTest, RepetitionsIterateOverLists) {
  std::vector<TokenStream> names = {input("a"), input("b"), input("c")};
  std::vector<TokenStream> types = {input("u8"), input("Vec<u16>"), input("()")};
  std::vector<Syntax> nodes;
  nodes.push_back(node_of("x.0"));
  nodes.push_back(node_of("y"));
  std::vector<const Syntax*> pointers = {&nodes[1], nullptr, &nodes[0]};
  TokenStream one = input("One");
  TokenStream letters = input("p q r s");
  std::vector<TokenStream> none;

  EXPECT_EQ(to_string(quote(kTemplate, "#(#names),*", {{"names", names}})), "a , b , c");
  EXPECT_EQ(to_string(quote(kTemplate, "#(#names)*", {{"names", names}})), "a b c");
  EXPECT_EQ(to_string(quote(kTemplate, "S { #(#names: #types),* }",
                            {{"names", names}, {"types", types}})),
            "S {a : u8 , b : Vec < u16 > , c : ()}");
  // A single value repeats with every item; holes inside groups of the body take part.
  EXPECT_EQ(to_string(quote(kTemplate, "#( impl #one for [#names] {} )*",
                            {{"one", one}, {"names", names}})),
            "impl One for [a] {} impl One for [b] {} impl One for [c] {}");
  EXPECT_EQ(to_string(quote(kTemplate, "#(#nodes);*", {{"nodes", nodes}})), "x . 0 ; y");
  EXPECT_EQ(to_string(quote(kTemplate, "#([#pointers])*", {{"pointers", pointers}})),
            "[y] [] [x . 0]");
  EXPECT_EQ(to_string(quote(kTemplate, "#(#letters)|*", {{"letters", each_token(letters)}})),
            "p | q | r | s");
  // No items: no output and no separator; the text around stays.
  EXPECT_EQ(to_string(quote(kTemplate, "f(#(#none),*)", {{"none", none}})), "f ()");
  // `*` straight after a repetition without separator is the repetition's own.
  EXPECT_EQ(to_string(quote(kTemplate, "#(#names)* * 2", {{"names", names}})), "a b c * 2");
}

TEST(QuoteTest, SeparatorsAndPunctuationBeforeHolesStandAlone) {
  std::vector<TokenStream> refs = {input("&x"), input("&y")};
  TokenStream colons = input("::core");
  TokenStream out = quote(kTemplate, "#(&#refs),* <#colons>", {{"refs", refs}, {"colons", colons}});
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
  TokenStream out =
      quote(kTemplate, "#![allow(dead_code)] #[doc = #doc] /// more\nstruct S;", {{"doc", doc}});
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
  std::vector<TokenStream> fields = {input("first"), input("r#type")};
  TokenStream out = quote(kTemplate, R"(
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

TEST(QuoteTest, ExpandsAnAlreadyLexedTemplateKeepingItsSpans) {
  // `#x + #(#ys)-*` by hand, with a span per token.
  TokenStream body = {TokenTree::punct('#', Spacing::Alone, Span::from_index(1)),
                      TokenTree::ident("ys", Span::from_index(2))};
  TokenStream tmpl = {TokenTree::punct('#', Spacing::Alone, Span::from_index(3)),
                      TokenTree::ident("x", Span::from_index(4)),
                      TokenTree::punct('+', Spacing::Joint, Span::from_index(5)),
                      TokenTree::punct('#', Spacing::Alone, Span::from_index(6)),
                      TokenTree::group(Delimiter::Parenthesis, body, Span::from_index(7)),
                      TokenTree::punct('-', Spacing::Joint, Span::from_index(8)),
                      TokenTree::punct('*', Spacing::Alone, Span::from_index(9))};
  TokenStream x = input("x");
  std::vector<TokenStream> ys = {input("1"), input("2")};
  TokenStream out;
  expand_template(tmpl, {{"x", x}, {"ys", ys}}, out);
  EXPECT_EQ(to_string(out), "x + 1 - 2");
  ASSERT_EQ(out.size(), 5u);
  EXPECT_EQ(out[1].span(), Span::from_index(5));
  EXPECT_EQ(out[3].span(), Span::from_index(8));
  EXPECT_FALSE(out[1].joint());
  EXPECT_FALSE(out[3].joint());
}

// Input as deep as the lexer and parser accept, interpolated one level deeper still, as a
// generated impl puts the user's expression inside its own braces.
TEST(QuoteTest, TheDeepestAcceptedInputQuotesAndPrints) {
  std::string text = std::string(kMaxNestingDepth, '(') + "x" + std::string(kMaxNestingDepth, ')');
  TokenStream tokens = input(text);
  Parser p(tokens);
  auto expr = parse_expr(p);
  ASSERT_TRUE(expr.ok());
  TokenStream out = quote(kTemplate, "fn f() -> u8 { #e }", {{"e", expr.value()}});
  std::string printed = to_string(out);
  EXPECT_EQ(printed, "fn f () -> u8 {" + text + "}");
  // The interpolated tokens keep their spans down to the innermost one.
  const TokenTree* inner = &out.back().stream().front();
  for (int depth = 1; depth < kMaxNestingDepth; ++depth) inner = &inner->stream().front();
  EXPECT_EQ(inner->stream().front().span(), kInput);
}

TEST(QuoteTest, MistakesInTemplatesAreInternalErrors) {
  TokenStream a = input("a");
  TokenStream number = input("1");
  std::vector<TokenStream> two = {input("x"), input("y")};
  std::vector<TokenStream> three = {input("x"), input("y"), input("z")};
  struct Case {
    std::function<void()> run;
    std::string message;
  };
  const Case cases[] = {
      {[&] {
         quote(kTemplate, "#a #b", {{"a", a}});
       },
       "internal error: quote: no argument for `#b`"},
      {[&] {
         quote(kTemplate, "#a", {{"a", a}, {"b", a}});
       },
       "internal error: quote: argument `#b` is not in the template"},
      {[&] {
         quote(kTemplate, "#a", {{"a", a}, {"a", a}});
       },
       "internal error: quote: argument `#a` given twice"},
      {[&] {
         quote(kTemplate, "f(#two)", {{"two", two}});
       },
       "internal error: quote: `#two` is a list, outside a repetition"},
      {[&] {
         quote(kTemplate, "#(#two #three)*", {{"two", two}, {"three", three}});
       },
       "internal error: quote: lists of different lengths in one repetition: `#three` has 3 items, "
       "another 2"},
      {[&] {
         quote(kTemplate, "#(#a)*", {{"a", a}});
       },
       "internal error: quote: a repetition without a list in it"},
      {[&] {
         quote(kTemplate, "#(#two),", {{"two", two}});
       },
       "internal error: quote: `#(...)` must be followed by `*` or by a separator and `*`"},
      {[&] {
         quote(kTemplate, "#(#two)", {{"two", two}});
       },
       "internal error: quote: `#(...)` must be followed by `*` or by a separator and `*`"},
      {[&] {
         quote(kTemplate, "#(#two #(#two)*)*", {{"two", two}});
       },
       "internal error: quote: repetitions do not nest"},
      {[&] { quote(kTemplate, "fn f( {", {}); },
       "internal error: quote: the template does not lex: "},
      {[&] { format_ident("x", number.front(), ""); },
       "internal error: format_ident: `1` is not an identifier"},
  };
  for (const Case& c : cases) {
    std::string message = internal_error_of(c.run);
    EXPECT_EQ(message.substr(0, c.message.size()), c.message) << message;
  }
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
  EXPECT_EQ(span_of({tokens[1]}), Span::from_index(5));
  EXPECT_TRUE(span_of({}).is_call_site());
}

TEST(SpansTest, RespanTokensSetsTopLevelSpansAndGroupDelimitersOnly) {
  TokenStream original = input("a (b [c] {}) 'd");
  original[1].stream_mut()[0].set_origin(40, 41);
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
