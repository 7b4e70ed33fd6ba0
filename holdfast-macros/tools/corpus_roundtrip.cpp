// Parses every .rs file under a directory as a whole file, prints the tree back and
// compares it token for token with the lexed input.
//
//   corpus_roundtrip DIR [--known FILE]
//
// With --known, FILE lists the files expected to fail (`relative/path<TAB>why`); the run
// succeeds when exactly those fail, so a fixed file must leave the list too.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "syntax/arena.hpp"
#include "syntax/parse/items.hpp"
#include "testing/files.hpp"
#include "testing/lexer.hpp"
#include "testing/token_diff.hpp"

namespace fs = std::filesystem;
using namespace holdfast::syntax;

namespace {

std::string where(const LexedSource& lexed, Span span) {
  auto position = position_of(lexed, span);
  return position ? std::string(to_string(*position)) : "end";
}

// The first problem with the file, or an empty string when it round-trips.
std::string round_trip(const std::string& text) {
  Result<LexedSource> lexed = lex_source(text);
  if (!lexed.ok()) return "lexer: " + std::string(lexed.error().messages()[0].text);
  const LexedSource& source = lexed.value();
  Parser parser(source.tokens);
  Result<Syntax> file = parse_file(parser);
  if (!file.ok()) {
    const ErrorMessage& m = file.error().messages()[0];
    return where(source, m.start) + ": " + std::string(m.text);
  }
  TokenStream printed = print(file.value());
  if (auto d = holdfast::testing::first_difference(source.tokens, printed)) {
    return where(source, d->span) + ": printed tokens differ: " + d->what;
  }
  return {};
}

std::map<std::string, std::string> read_known(const std::string& path) {
  std::map<std::string, std::string> known;
  std::ifstream in(path);
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    auto tab = line.find('\t');
    known[line.substr(0, tab)] = tab == std::string::npos ? "" : line.substr(tab + 1);
  }
  return known;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::cerr << "usage: corpus_roundtrip DIR [--known FILE]\n";
    return 2;
  }
  fs::path root = argv[1];
  std::map<std::string, std::string> known;
  bool check_known = argc >= 4 && std::string(argv[2]) == "--known";
  if (check_known) known = read_known(argv[3]);

  std::vector<fs::path> files;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    if (entry.is_regular_file() && entry.path().extension() == ".rs") files.push_back(entry.path());
  }
  std::sort(files.begin(), files.end());

  std::size_t parsed = 0;
  std::set<std::string> failed;
  for (const fs::path& path : files) {
    std::string relative = fs::relative(path, root).generic_string();
    const holdfast::syntax::ArenaScope arena;  // each file's trees go with it
    std::string problem = round_trip(holdfast::testing::read_file(path).value_or(""));
    if (problem.empty()) {
      ++parsed;
      continue;
    }
    failed.insert(relative);
    std::cout << (known.count(relative) ? "known " : "FAIL  ") << relative << ":" << problem
              << "\n";
  }
  std::cout << "parsed " << parsed << " of " << files.size() << " files\n";

  if (!check_known) return failed.empty() ? 0 : 1;
  bool ok = true;
  for (const std::string& f : failed) {
    if (!known.count(f)) ok = false;
  }
  for (const auto& [f, why] : known) {
    if (!failed.count(f)) {
      std::cout << "listed as failing but parses now (remove it from the list): " << f << "\n";
      ok = false;
    }
  }
  return ok ? 0 : 1;
}
