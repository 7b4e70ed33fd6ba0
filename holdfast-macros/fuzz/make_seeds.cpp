// Seeds for the fuzz targets from a tree of real Rust code: every top-level item of every
// .rs file under DIR (items are small, so the fuzzer mutates code of the size it can run
// fast), one file per distinct item, as token bytes (see token_bytes.hpp) in TOKENS_DIR and
// as source text in SOURCE_DIR. Items longer than MAX_BYTES encoded are left out.
//
// Source files hold no none-delimited groups, which macro_rules fragments (`$e:expr`,
// `$t:ty`, `$p:path`, ...) become. So each item also gives a token seed in which some of its
// expressions, types, patterns, paths and nested items stand in such groups, as they would
// after passing through a macro.
//
//   fuzz_make_seeds DIR TOKENS_DIR SOURCE_DIR [MAX_BYTES]
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <set>
#include <string>

#include "syntax/parse/expressions.hpp"
#include "syntax/parse/items.hpp"
#include "syntax/parse/patterns.hpp"
#include "syntax/parse/types.hpp"
#include "testing/files.hpp"
#include "testing/lexer.hpp"
#include "token_bytes.hpp"

namespace fs = std::filesystem;
using namespace holdfast::syntax;

namespace {

void write_seed(const fs::path& dir, const std::string& bytes) {
  char name[32];
  std::snprintf(name, sizeof name, "%016zx", std::hash<std::string>{}(bytes));
  std::ofstream(dir / name, std::ios::binary) << bytes;
}

// Inner attributes (`#![...]`) open a file; they are not items.
void skip_inner_attributes(Parser& p) {
  while (p.peek_punct("#") && p.peek_punct("!", 1) && p.peek_group(Delimiter::Bracket, 2)) {
    p.skip();
    p.skip();
    p.skip();
  }
}

bool could_be_fragment(const Syntax& node) {
  return is_expr(node) || is_type(node) || is_pattern(node) || is_item(node) ||
         node.is(SyntaxKind::Path);
}

// The tokens of `element`, with about one in four of the nodes a fragment could be wrapped
// in a none-delimited group.
void print_with_fragments(const Syntax& element, std::mt19937& rng, TokenStream& out) {
  if (element.is_token()) {
    out.push_back(element.token());
    return;
  }
  if (element.is_node() && could_be_fragment(element) && rng() % 4 == 0) {
    TokenStream inner;
    for (const Syntax& child : element.children()) print_with_fragments(child, rng, inner);
    if (!inner.empty()) {
      out.push_back(TokenTree::group(Delimiter::None, std::move(inner), Span::call_site()));
    }
    return;
  }
  if (element.is_group()) {
    const TokenTree& g = element.token();
    TokenStream inner;
    for (const Syntax& child : element.children()) print_with_fragments(child, rng, inner);
    out.push_back(
        TokenTree::group(g.delimiter(), std::move(inner), g.span(), g.span_open(), g.span_close()));
    return;
  }
  for (const Syntax& child : element.children()) print_with_fragments(child, rng, out);
}

// Texts the byte form cannot hold (see encode_tokens).
bool has_long_text(TokenSpan tokens) {
  for (const TokenTree& t : tokens) {
    if (t.is_group() ? has_long_text(t.stream()) : t.text().size() > 255) return true;
  }
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: fuzz_make_seeds DIR TOKENS_DIR SOURCE_DIR [MAX_BYTES]\n");
    return 2;
  }
  const fs::path tokens_dir = argv[2], source_dir = argv[3];
  const std::size_t max_bytes = argc > 4 ? std::strtoul(argv[4], nullptr, 10) : 2048;
  fs::create_directories(tokens_dir);
  fs::create_directories(source_dir);
  std::set<std::string> seen;
  std::size_t sources = 0;
  for (const auto& entry : fs::recursive_directory_iterator(argv[1])) {
    if (entry.path().extension() != ".rs") continue;
    Result<LexedSource> lexed = lex_source(holdfast::testing::read_file(entry.path()).value_or(""));
    if (!lexed.ok()) continue;
    Parser p(lexed.value().tokens);
    skip_inner_attributes(p);
    while (!p.at_end()) {
      Result<Syntax> item = parse_item(p);
      if (!item.ok()) break;
      TokenStream tokens = print(item.value());
      std::string bytes = holdfast::fuzz::encode_tokens(tokens);
      if (bytes.size() > max_bytes || !seen.insert(bytes).second) continue;
      // The seeds are only worth their coverage if they decode to the item they came from.
      TokenStream decoded = holdfast::fuzz::decode_tokens(
          reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
      if (canonical_dump(decoded) != canonical_dump(tokens) && !has_long_text(tokens)) {
        std::fprintf(stderr, "%s: an item does not decode to itself:\n%s\n", entry.path().c_str(),
                     std::string(to_string(tokens)).c_str());
        return 1;
      }
      write_seed(tokens_dir, bytes);
      write_seed(source_dir, std::string(to_string(tokens)) + "\n");
      ++sources;
      std::mt19937 rng(static_cast<unsigned>(std::hash<std::string>{}(bytes)));
      TokenStream fragments;
      print_with_fragments(item.value(), rng, fragments);
      std::string fragment_bytes = holdfast::fuzz::encode_tokens(fragments);
      if (fragment_bytes != bytes && seen.insert(fragment_bytes).second) {
        write_seed(tokens_dir, fragment_bytes);
      }
    }
  }
  std::printf("%zu token seeds, %zu source seeds\n", seen.size(), sources);
  return 0;
}
