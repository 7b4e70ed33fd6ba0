// Parse + print throughput on real code, how parse time grows with input size, and what
// reading the parsed trees costs.
//
//   parse_bench [benchmark flags]      (corpus: $HOLDFAST_CORPUS, else build/cpp/corpus)
//
// The files are lexed once up front; the timed loop parses every file and prints it back.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "syntax/parse/expressions.hpp"
#include "syntax/parse/items.hpp"
#include "testing/files.hpp"
#include "testing/lexer.hpp"
#include "testing/view_walk.hpp"

namespace fs = std::filesystem;
using namespace holdfast::syntax;

namespace {

std::size_t count_tokens(TokenSpan stream) {
  std::size_t n = 0;
  for (const TokenTree& t : stream) n += 1 + (t.is_group() ? count_tokens(t.stream()) : 0);
  return n;
}

fs::path corpus_dir() {
  if (const char* dir = std::getenv("HOLDFAST_CORPUS")) return dir;
  return fs::path("build/cpp/corpus");
}

// Every corpus file that lexes, lexed.
const holdfast::syntax::ArenaVec<TokenStream>& corpus() {
  static const holdfast::syntax::ArenaVec<TokenStream> files = [] {
    holdfast::syntax::ArenaVec<TokenStream> out;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(corpus_dir(), ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
      if (it->path().extension() != ".rs") continue;
      auto lexed = lex_source(holdfast::testing::read_file(it->path()).value_or(""));
      if (lexed.ok()) out.push_back(std::move(lexed).value().tokens);
    }
    return out;
  }();
  return files;
}

void parse_and_print(TokenSpan tokens, benchmark::State& state) {
  Parser p(tokens);
  Result<Syntax> file = parse_file(p);
  if (!file.ok()) {
    state.SkipWithError("a corpus file does not parse");
    return;
  }
  TokenStream printed = print(file.value());
  benchmark::DoNotOptimize(printed.data());
}

void BM_ParsePrintCorpus(benchmark::State& state) {
  const auto& files = corpus();
  if (files.empty()) {
    state.SkipWithError("no corpus: set HOLDFAST_CORPUS or run the corpus test first");
    return;
  }
  std::size_t tokens = 0;
  for (TokenSpan f : files) tokens += count_tokens(f);
  for (auto _ : state) {
    for (TokenSpan f : files) parse_and_print(f, state);
  }
  state.counters["tokens/s"] = benchmark::Counter(static_cast<double>(tokens),
                                                  benchmark::Counter::kIsIterationInvariantRate);
  state.counters["files"] = static_cast<double>(files.size());
}
BENCHMARK(BM_ParsePrintCorpus)->Unit(benchmark::kMillisecond);

// Reading every parsed corpus file through the typed views: what reading costs a caller.
const SyntaxList& parsed_corpus() {
  static const SyntaxList trees = [] {
    SyntaxList out;
    for (TokenSpan f : corpus()) {
      Parser p(f);
      Result<Syntax> file = parse_file(p);
      if (file.ok()) out.push_back(std::move(file).value());
    }
    return out;
  }();
  return trees;
}

template <std::size_t (*Read)(const Syntax&)>
void BM_ReadCorpus(benchmark::State& state) {
  const auto& trees = parsed_corpus();
  if (trees.empty()) {
    state.SkipWithError("no corpus: set HOLDFAST_CORPUS or run the corpus test first");
    return;
  }
  for (auto _ : state) {
    std::size_t n = 0;
    for (const Syntax& tree : trees) n += Read(tree);
    benchmark::DoNotOptimize(n);
  }
}
BENCHMARK_TEMPLATE(BM_ReadCorpus, holdfast::testing::read_through_views)
    ->Name("BM_ReadCorpusThroughViews")
    ->Unit(benchmark::kMillisecond);

// One file made of `copies` copies of a sample of ordinary code: time per token must stay
// flat as the file grows.
const char* const kSample = R"(
  pub struct S<'a, T: Clone + 'a> where T: Default { a: &'a T, b: Vec<Option<T>> }
  impl<'a, T: Clone + Default> S<'a, T> {
    pub fn new(a: &'a T) -> Self { Self { a, b: vec![None; 4] } }
    fn sum(&self, xs: &[u32]) -> u64 {
      let mut total = 0u64;
      for (i, x) in xs.iter().enumerate() {
        if i % 2 == 0 && *x > 3 { total += u64::from(*x) * 2 + 1; } else { total -= 1; }
      }
      match self.b.first() { Some(Some(_)) => total, Some(None) | None => total / 2 }
    }
  }
)";

// Times parse + print of one generated file, in tokens per second.
void time_parse_print(const std::string& text, benchmark::State& state) {
  TokenStream tokens = lex_source(text).value().tokens;
  for (auto _ : state) parse_and_print(tokens, state);
  state.counters["tokens/s"] = benchmark::Counter(static_cast<double>(count_tokens(tokens)),
                                                  benchmark::Counter::kIsIterationInvariantRate);
}

void BM_ParsePrintScaling(benchmark::State& state) {
  std::string text;
  for (int i = 0; i < state.range(0); ++i) text += kSample;
  time_parse_print(text, state);
}
BENCHMARK(BM_ParsePrintScaling)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

// Blocks nested `depth` deep, `{ let a = { let a = ...; a }; a }`: time per token must
// stay flat as the nesting deepens too, up to the nesting limit.
void BM_ParsePrintNesting(benchmark::State& state) {
  std::string text = "0";
  for (int i = 0; i < state.range(0); ++i) text = "{ let a = " + text + "; a }";
  time_parse_print("fn f() { let x = " + text + "; }", state);
}
BENCHMARK(BM_ParsePrintNesting)->Arg(60)->Arg(120)->Arg(240)->Unit(benchmark::kMicrosecond);

// `«a::<{ ... }>»::b` nested `levels` times around `x`, where `«»` is the none-delimited
// group of a `$p:path` fragment: each level must be parsed once, however deep.
TokenStream nested_path_fragments(int levels) {
  TokenStream inner = lex_source("x").value().tokens;
  for (int i = 0; i < levels; ++i) {
    TokenStream path = lex_source("a::<{}>").value().tokens;
    path.at(4) = TokenTree::group(Delimiter::Brace, std::move(inner), Span::call_site());
    TokenStream level;
    level.push_back(TokenTree::group(Delimiter::None, std::move(path), Span::call_site()));
    TokenStream rest = lex_source("::b").value().tokens;
    level.insert(level.end(), rest.begin(), rest.end());
    inner = std::move(level);
  }
  return inner;
}

void BM_ParseNestedPathFragments(benchmark::State& state) {
  TokenStream tokens = nested_path_fragments(static_cast<int>(state.range(0)));
  std::size_t consumed = 0;
  for (auto _ : state) {
    Parser p(tokens);
    Result<Syntax> e = parse_expr(p);
    if (!e.ok() || !p.at_end()) {
      state.SkipWithError("the nested fragments do not parse");
      return;
    }
    consumed = p.tokens_consumed();
    TokenStream printed = print(e.value());
    benchmark::DoNotOptimize(printed.data());
  }
  double size = static_cast<double>(count_tokens(tokens));
  state.counters["tokens"] = size;
  state.counters["consumed/token"] = static_cast<double>(consumed) / size;
}
BENCHMARK(BM_ParseNestedPathFragments)
    ->Arg(4)
    ->Arg(8)
    ->Arg(12)
    ->Arg(16)
    ->Arg(66)
    ->Unit(benchmark::kMicrosecond);

}  // namespace
