// Parses every .rs file under a directory and reads each tree through every typed view:
// each shape the parser builds must be one its views accept.
//
//   corpus_views DIR
//
// Files that do not lex or parse are the round trip's business and are skipped here.
#include <filesystem>
#include <iostream>
#include <string>

#include "syntax/arena.hpp"
#include "syntax/internal_error.hpp"
#include "syntax/parse/items.hpp"
#include "testing/files.hpp"
#include "testing/lexer.hpp"
#include "testing/shape_check.hpp"
#include "testing/view_walk.hpp"

namespace fs = std::filesystem;
using namespace holdfast::syntax;

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: corpus_views DIR\n";
    return 2;
  }
  std::size_t files = 0, failed = 0;
  for (const auto& entry : fs::recursive_directory_iterator(argv[1])) {
    if (entry.path().extension() != ".rs") continue;
    const holdfast::syntax::ArenaScope arena;  // each file's trees go with it
    auto lexed = lex_source(holdfast::testing::read_file(entry.path()).value_or(""));
    if (!lexed.ok()) continue;
    Parser p(lexed.value().tokens);
    Result<Syntax> file = parse_file(p);
    if (!file.ok()) continue;
    ++files;
    if (auto violation = holdfast::testing::shape_violation(file.value())) {
      ++failed;
      std::cout << entry.path().string() << ": a node of the wrong shape: " << *violation << "\n";
      continue;
    }
    try {
      holdfast::testing::read_through_views(file.value());
    } catch (const holdfast::InternalError& e) {
      ++failed;
      std::cout << entry.path().string() << ": " << e.message() << "\n";
    }
  }
  std::cout << "read " << files - failed << " of " << files << " files through the views\n";
  return failed == 0 && files > 0 ? 0 : 1;
}
