// libFuzzer target: the input's bytes are Rust source text, lexed by the project's lexer.
// Input that does not lex must get a lexer error with a message.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "parse_checks.hpp"
#include "syntax/arena.hpp"
#include "testing/lexer.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Each input's tokens and trees go with it, as they do in the macro.
  const holdfast::syntax::ArenaScope arena;
  using namespace holdfast::syntax;
  Result<LexedSource> lexed =
      lex_source(std::string_view(reinterpret_cast<const char*>(data), size));
  if (!lexed.ok()) {
    if (lexed.error().messages().empty()) {
      std::fprintf(stderr, "lexer: an error without a message\n");
      std::abort();
    }
    return 0;
  }
  holdfast::fuzz::check_parses(lexed.value().tokens);
  return 0;
}
