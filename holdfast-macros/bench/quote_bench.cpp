// What a typical template costs: about 200 tokens with 10 holes, one of them repeated
// over four fields. Building it once (lexing the text, of which lexing alone, and compiling
// it), and each expansion: at the call site and at a span of the caller's.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "syntax/quote.hpp"
#include "testing/lexer.hpp"

namespace holdfast::syntax {
namespace {

// Ten distinct holes; `#fields` is the repeated one and is walked four times, twice as plain names
// and twice as `name: value` pairs.
constexpr std::string_view kTemplate = R"(
    impl #impl_generics #ident #ty_generics #where_clause {
        #[doc = #doc]
        #[inline]
        #vis fn project<'pin>(self: _holdfast::__private::Pin<&'pin mut Self>) -> #proj #ty_generics {
            unsafe {
                let Self { #(#fields),* } = self.get_unchecked_mut();
                #proj { #(#fields: _holdfast::__private::Pin::new_unchecked(#fields)),* }
            }
        }
        #[doc = #doc_ref]
        #[inline]
        #vis fn project_ref<'pin>(self: _holdfast::__private::Pin<&'pin Self>) -> #proj_ref #ty_generics {
            unsafe {
                let Self { #(#fields),* } = self.get_ref();
                #proj_ref { #(#fields: _holdfast::__private::Pin::new_unchecked(#fields)),* }
            }
        }
    }
    impl #impl_generics _holdfast::__private::Unpin for #ident #ty_generics #where_clause {}
)";

// Lexes text with one fixed span on its tokens. The result is unwrapped without a check, so the
// text passed must lex.
TokenStream lexed(std::string_view text) {
  return lex_with_span(text, Span::from_index(1)).value();
}

// The values for the ten holes. Members are initialised in declaration order, so `ident` must stay
// above `proj` and `proj_ref`, which are built from it.
struct Holes {
  TokenStream impl_generics = lexed("<'a, T: Clone, U>");
  TokenTree ident = make_ident("Example", Span::from_index(2));
  TokenStream ty_generics = lexed("<'a, T, U>");
  TokenStream where_clause = lexed("where U: Unpin");
  TokenStream vis = lexed("pub(crate)");
  TokenTree proj = format_ident("__", ident, "Projection");
  TokenTree proj_ref = format_ident("__", ident, "ProjectionRef");
  TokenTree doc = string_literal_token("Projects a pinned `Example`.", Span::call_site());
  TokenTree doc_ref =
      string_literal_token("Projects a shared pinned `Example`.", Span::call_site());
  syntax::ArenaVec<TokenStream> fields = {lexed("first"), lexed("second"), lexed("third"),
                                          lexed("fourth")};
};

// Expands the template once into `out`. The names listed must match the holes of `kTemplate`; a
// null `span` picks the plain expansion, otherwise the one at `*span`.
void fill(const Holes& h, const Template& tmpl, const Span* span, TokenStream& out) {
  QuoteArgs args = {{"impl_generics", h.impl_generics},
                    {"ident", h.ident},
                    {"ty_generics", h.ty_generics},
                    {"where_clause", h.where_clause},
                    {"vis", h.vis},
                    {"proj", h.proj},
                    {"proj_ref", h.proj_ref},
                    {"fields", h.fields},
                    {"doc", h.doc},
                    {"doc_ref", h.doc_ref}};
  if (span) {
    tmpl.into_at(out, *span, args);
  } else {
    tmpl.into(out, args);
  }
}

// Counts a group as one token plus its contents, so `a (b c)` is 1 + (1 + 2) = 4.
std::size_t count_tokens(TokenSpan tokens) {
  std::size_t n = 0;
  for (const TokenTree& t : tokens) n += 1 + (t.is_group() ? count_tokens(t.stream()) : 0);
  return n;
}

// Constructs the template from its text on each iteration; subtracting BM_LexTemplate's time
// leaves roughly the compile step.
void BM_BuildTemplate(benchmark::State& state) {
  for (auto _ : state) {
    Template tmpl(kTemplate);
    benchmark::DoNotOptimize(tmpl);
  }
}
BENCHMARK(BM_BuildTemplate);

void BM_LexTemplate(benchmark::State& state) {
  for (auto _ : state) {
    Result<TokenStream> tokens = lex_with_span(kTemplate, Span::call_site());
    benchmark::DoNotOptimize(tokens);
  }
}
BENCHMARK(BM_LexTemplate);

// The holes and the template are built before the loop, so the timings cover expansion alone. The
// template is static and shared by both expansion benchmarks.
void expand(benchmark::State& state, const Span* span) {
  Holes holes;
  static const Template tmpl(kTemplate);
  for (auto _ : state) {
    // A fresh stream per iteration keeps output from piling up and counts its storage in the time.
    TokenStream out;
    fill(holes, tmpl, span, out);
    benchmark::DoNotOptimize(out);
  }
  // The streams in the loop are gone by now, so one more untimed expansion supplies the output
  // size.
  TokenStream out;
  fill(holes, tmpl, span, out);
  // This counts the raw template text, with its holes unfilled and its repetitions written once.
  state.counters["template_tokens"] = static_cast<double>(count_tokens(lexed(kTemplate)));
  state.counters["output_tokens"] = static_cast<double>(count_tokens(out));
}

void BM_ExpandTemplate(benchmark::State& state) { expand(state, nullptr); }
BENCHMARK(BM_ExpandTemplate);

void BM_ExpandTemplateAtSpan(benchmark::State& state) {
  // `expand` gets a pointer to this local, which lives until the call returns.
  const Span span = Span::from_index(3);
  expand(state, &span);
}
BENCHMARK(BM_ExpandTemplateAtSpan);

}  // namespace
}  // namespace holdfast::syntax
