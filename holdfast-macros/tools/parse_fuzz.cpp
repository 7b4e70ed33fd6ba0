// Feeds the parser broken versions of real code: every .rs file under a directory, lexed,
// then changed at random token positions (a token dropped, duplicated, moved, or a group's
// delimiter swapped), parsed as a file and, when it parses, printed back. The parser must
// answer every input with a tree or an error; built with HOLDFAST_SANITIZE=ON, any memory or
// undefined-behaviour fault stops the run with its report.
//
//   parse_fuzz DIR [ROUNDS_PER_FILE] [SEED]
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <random>
#include <string>
#include <vector>

#include "syntax/parse/items.hpp"
#include "testing/files.hpp"
#include "testing/lexer.hpp"
#include "testing/source.hpp"
#include "testing/token_diff.hpp"

namespace fs = std::filesystem;
using namespace holdfast::syntax;

namespace {

Delimiter other_delimiter(Delimiter d, std::mt19937& rng) {
  const Delimiter all[] = {Delimiter::Parenthesis, Delimiter::Brace, Delimiter::Bracket,
                           Delimiter::None};
  Delimiter next = d;
  while (next == d) next = all[rng() % 4];
  return next;
}

// Changes one place: in this stream, or (half the time, when the token picked is a group)
// somewhere inside that group, picked the same way; the group is rebuilt with the change.
void mutate(TokenStream& s, std::mt19937& rng) {
  if (s.empty()) return;
  std::size_t i = rng() % s.size();
  if (s[i].is_group() && rng() % 2 == 0) {
    holdfast::testing::edit_contents(s[i], [&](TokenStream& inner) { mutate(inner, rng); });
    return;
  }
  switch (rng() % 4) {
    case 0: s.erase(s.begin() + static_cast<std::ptrdiff_t>(i)); break;
    case 1: s.insert(s.begin() + static_cast<std::ptrdiff_t>(i), s[rng() % s.size()]); break;
    case 2: std::swap(s[i], s[rng() % s.size()]); break;
    default:
      if (s[i].is_group()) {
        TokenTree& g = s[i];
        g = TokenTree::group(other_delimiter(g.delimiter(), rng),
                             TokenStream(g.stream().begin(), g.stream().end()), g.span(),
                             g.span_open(), g.span_close());
      }
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::cerr << "usage: parse_fuzz DIR [ROUNDS_PER_FILE] [SEED]\n";
    return 2;
  }
  int rounds = argc > 2 ? std::atoi(argv[2]) : 20;
  std::mt19937 rng(argc > 3 ? static_cast<unsigned>(std::atoi(argv[3])) : 1u);
  std::size_t inputs = 0, parsed = 0;
  for (const auto& entry : fs::recursive_directory_iterator(argv[1])) {
    if (entry.path().extension() != ".rs") continue;
    Result<LexedSource> lexed = lex_source(holdfast::testing::read_file(entry.path()).value_or(""));
    if (!lexed.ok()) continue;
    for (int r = 0; r < rounds; ++r) {
      TokenStream tokens = lexed.value().tokens;
      for (int k = 1 + static_cast<int>(rng() % 3); k > 0; --k) mutate(tokens, rng);
      Parser p(tokens);
      Result<Syntax> file = parse_file(p);
      ++inputs;
      if (file.ok()) {
        ++parsed;
        if (auto d = holdfast::testing::first_difference(tokens, print(file.value()))) {
          std::cerr << entry.path() << ": a parsed input printed differently: " << d->what << "\n";
          return 1;
        }
      } else if (file.error().messages().empty()) {
        std::cerr << entry.path() << ": an error without a message\n";
        return 1;
      }
    }
  }
  std::cout << inputs << " broken inputs, " << parsed << " of them still parsed\n";
  return 0;
}
