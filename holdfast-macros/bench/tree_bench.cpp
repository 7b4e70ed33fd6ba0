// What the explicit-stack tree walks cost on trees of ordinary shape: building and
// destroying, copying, printing.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "syntax/tree.hpp"

namespace holdfast::syntax {
namespace {

Syntax ident(const std::string& text) {
  return Syntax::token(TokenTree::ident(text, Span::call_site()));
}
Syntax punct(char c) {
  return Syntax::token(TokenTree::punct(c, Spacing::Alone, Span::call_site()));
}

// Builds `a::b` as a Path of two segments. The `::` is two single `:` tokens that stand as
// children between the segments, so one path contributes four leaf tokens to the tree.
Syntax path(const std::string& a, const std::string& b) {
  SyntaxList children;
  children.push_back(Syntax::node(SyntaxKind::PathSegment, [&] {
    SyntaxList s;
    s.push_back(ident(a));
    return s;
  }()));
  children.push_back(punct(':'));
  children.push_back(punct(':'));
  children.push_back(Syntax::node(SyntaxKind::PathSegment, [&] {
    SyntaxList s;
    s.push_back(ident(b));
    return s;
  }()));
  return Syntax::node(SyntaxKind::Path, std::move(children));
}

// A struct-shaped tree of about 250 tokens, five levels deep: attributes, a visibility, a
// name, and twenty fields with a path type each, inside a brace group.
Syntax struct_tree() {
  SyntaxList fields;
  for (int i = 0; i < 20; ++i) {
    // Each round adds eight leaf tokens, for example `pub`, `field_0`, `:`, `core`, `:`, `:`,
    // `Type0` and `,`. The Visibility, Name, Path and PathSegment nodes around them give the walks
    // inner nodes to descend into.
    SyntaxList field;
    field.push_back(Syntax::node(SyntaxKind::Visibility, [] {
      SyntaxList v;
      v.push_back(ident("pub"));
      return v;
    }()));
    field.push_back(Syntax::node(SyntaxKind::Name, [&] {
      SyntaxList n;
      n.push_back(ident("field_" + std::to_string(i)));
      return n;
    }()));
    field.push_back(punct(':'));
    field.push_back(path("core", "Type" + std::to_string(i)));
    field.push_back(punct(','));
    fields.push_back(Syntax::node(SyntaxKind::Attribute, std::move(field)));
  }
  // This token supplies the delimiter and the span, and its own stream is empty. The content of
  // the braces is the `fields` list handed to `Syntax::group` below.
  TokenTree brace = TokenTree::group(Delimiter::Brace, {}, Span::call_site());
  SyntaxList item;
  item.push_back(Syntax::node(SyntaxKind::Visibility, [] {
    SyntaxList v;
    v.push_back(ident("pub"));
    return v;
  }()));
  item.push_back(ident("struct"));
  item.push_back(Syntax::node(SyntaxKind::Name, [] {
    SyntaxList n;
    n.push_back(ident("Example"));
    return n;
  }()));
  // Nodes without children: a walk still meets them, but they add no tokens.
  item.push_back(Syntax::node(SyntaxKind::Generics));
  item.push_back(Syntax::node(SyntaxKind::WhereClause));
  item.push_back(Syntax::group(brace, std::move(fields)));
  return Syntax::node(SyntaxKind::Struct, std::move(item));
}

// The tree dies at the end of each round, so the time covers making the strings and tokens,
// linking the nodes and tearing everything down.
void BM_BuildAndDestroyTree(benchmark::State& state) {
  for (auto _ : state) {
    Syntax tree = struct_tree();
    benchmark::DoNotOptimize(tree);
  }
}
BENCHMARK(BM_BuildAndDestroyTree);

// The source tree is built once outside the loop; a round is one deep copy and the destruction of
// that copy.
void BM_CopyAndDestroyTree(benchmark::State& state) {
  const Syntax tree = struct_tree();
  for (auto _ : state) {
    Syntax copy = tree;
    benchmark::DoNotOptimize(copy);
  }
}
BENCHMARK(BM_CopyAndDestroyTree);

// Measures destruction alone. The copy is made while the timer is paused, and it sits behind a
// `unique_ptr` so that `reset()` marks exactly where it is destroyed, after timing has resumed.
// Pausing and resuming have a cost of their own in every round, so compare this figure with itself
// over time and not with the other benchmarks.
void BM_DestroyTree(benchmark::State& state) {
  const Syntax tree = struct_tree();
  for (auto _ : state) {
    state.PauseTiming();
    auto copy = std::make_unique<Syntax>(tree);
    state.ResumeTiming();
    copy.reset();
  }
}
BENCHMARK(BM_DestroyTree);

// Each round prints into a new stream, so allocating and freeing the output is included.
void BM_PrintTree(benchmark::State& state) {
  const Syntax tree = struct_tree();
  for (auto _ : state) {
    TokenStream out = print(tree);
    benchmark::DoNotOptimize(out);
  }
}
BENCHMARK(BM_PrintTree);

// The two calls go down from opposite ends of the tree: the first child holds the `pub` of the
// item, and the last child is the brace group with the fields.
void BM_FirstAndLastSpan(benchmark::State& state) {
  const Syntax tree = struct_tree();
  for (auto _ : state) {
    benchmark::DoNotOptimize(tree.first_span());
    benchmark::DoNotOptimize(tree.last_span());
  }
}
BENCHMARK(BM_FirstAndLastSpan);

}  // namespace
}  // namespace holdfast::syntax
