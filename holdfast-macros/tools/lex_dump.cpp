// lex_dump: prints the canonical token dump (see canonical_dump in testing/lexer.hpp) of
// Rust source files, for comparison with rustc's own lexing (tools/lexer-oracle).
//
//   lex_dump [--positions] FILE                 dump to standard output
//   lex_dump [--positions] --list LIST OUTDIR   dump the n-th file in LIST to OUTDIR/n.txt
// --positions ends each line with the token's " @line:column". A file that does not lex
// gives the single line "ERROR <message>".
#include <fstream>
#include <iostream>
#include <optional>
#include <string>

#include "testing/files.hpp"
#include "testing/lexer.hpp"

namespace {

using holdfast::syntax::canonical_dump;
using holdfast::syntax::canonical_dump_with_positions;
using holdfast::syntax::lex_source;

std::string dump_of(const std::string& text, bool positions) {
  auto lexed = lex_source(text);
  if (!lexed) return "ERROR " + std::string(lexed.error().messages().front().text) + "\n";
  return std::string(positions ? canonical_dump_with_positions(lexed.value())
                               : canonical_dump(lexed.value().tokens));
}

int dump_list(const std::string& list_path, const std::string& out_dir, bool positions) {
  std::ifstream list(list_path);
  if (!list) {
    std::cerr << "lex_dump: cannot read " << list_path << "\n";
    return 1;
  }
  std::string path;
  for (int n = 0; std::getline(list, path); ++n) {
    std::optional<std::string> text = holdfast::testing::read_file(path);
    if (!text) {
      std::cerr << "lex_dump: cannot read " << path << "\n";
      return 1;
    }
    std::string out_path = out_dir + "/" + std::to_string(n) + ".txt";
    std::ofstream out(out_path, std::ios::binary);
    out << dump_of(*text, positions);
    if (!out) {
      std::cerr << "lex_dump: cannot write " << out_path << "\n";
      return 1;
    }
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  bool positions = argc > 1 && std::string(argv[1]) == "--positions";
  int first = positions ? 2 : 1;
  int rest = argc - first;
  if (rest == 3 && std::string(argv[first]) == "--list")
    return dump_list(argv[first + 1], argv[first + 2], positions);
  if (rest != 1) {
    std::cerr << "usage: lex_dump [--positions] FILE | lex_dump [--positions] --list LIST OUTDIR\n";
    return 2;
  }
  std::optional<std::string> text = holdfast::testing::read_file(argv[first]);
  if (!text) {
    std::cerr << "lex_dump: cannot read " << argv[first] << "\n";
    return 1;
  }
  std::cout << dump_of(*text, positions);
  return 0;
}
