// lex_dump: prints the canonical token dump (see canonical_dump in syntax/lexer.hpp) of
// Rust source files, for comparison with rustc's own lexing (tools/lexer-oracle).
//
//   lex_dump FILE                 dump to standard output
//   lex_dump --list LIST OUTDIR   dump the n-th file named in LIST to OUTDIR/n.txt
// A file that does not lex gives the single line "ERROR <message>".
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "syntax/lexer.hpp"

namespace {

using holdfast::syntax::canonical_dump;
using holdfast::syntax::lex_source;

bool read_file(const std::string& path, std::string& text) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream buffer;
  buffer << in.rdbuf();
  text = buffer.str();
  return true;
}

std::string dump_of(const std::string& text) {
  auto lexed = lex_source(text);
  if (!lexed) return "ERROR " + lexed.error().messages().front().text + "\n";
  return canonical_dump(lexed.value().tokens);
}

int dump_list(const std::string& list_path, const std::string& out_dir) {
  std::ifstream list(list_path);
  if (!list) {
    std::cerr << "lex_dump: cannot read " << list_path << "\n";
    return 1;
  }
  std::string path;
  for (int n = 0; std::getline(list, path); ++n) {
    std::string text;
    if (!read_file(path, text)) {
      std::cerr << "lex_dump: cannot read " << path << "\n";
      return 1;
    }
    std::ofstream out(out_dir + "/" + std::to_string(n) + ".txt", std::ios::binary);
    out << dump_of(text);
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 4 && std::string(argv[1]) == "--list") return dump_list(argv[2], argv[3]);
  if (argc != 2) {
    std::cerr << "usage: lex_dump FILE | lex_dump --list LIST OUTDIR\n";
    return 2;
  }
  std::string text;
  if (!read_file(argv[1], text)) {
    std::cerr << "lex_dump: cannot read " << argv[1] << "\n";
    return 1;
  }
  std::cout << dump_of(text);
  return 0;
}
