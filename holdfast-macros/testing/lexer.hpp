// The test lexer: Rust source text to token trees, exactly as rustc hands them to a
// procedural macro (`str::parse::<proc_macro::TokenStream>()`, edition 2021): doc comments
// become `#[doc]` attributes, lifetimes a joint `'` and an identifier, literals keep their
// source text. tools/lexer-oracle compares it with rustc.
//
// The macro lexes nothing itself (the compiler lexes its templates, see syntax/quote.hpp):
// this lexer is for the C++ tests, tools and fuzzers, and the default template lexer of every
// program linked with it. Tests and tools lex with positions (`lex_source`) or with one span
// for every token (`lex_with_span`). Errors carry rustc's message prefixed with
// "line:column: ".
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "syntax/result.hpp"
#include "syntax/token.hpp"

namespace holdfast::syntax {

// 1-based line, 0-based column counted in characters (proc_macro2's `LineColumn`).
struct SourcePosition {
  std::uint32_t line = 0;
  std::uint32_t column = 0;
  friend bool operator==(SourcePosition a, SourcePosition b) {
    return a.line == b.line && a.column == b.column;
  }
};

// Token `Span::from_index(i + 1)` starts at `positions[i]`. A group's span is its open
// delimiter's (the same index as `span_open`); `span_close` has its own index. As in rustc,
// every token of a doc comment's attribute has the comment's span, and a lifetime's `'` and
// identifier share one span.
struct LexedSource {
  TokenStream tokens;
  ArenaVec<SourcePosition> positions;
};

Result<LexedSource> lex_source(std::string_view text);
Result<TokenStream> lex_with_span(std::string_view text, Span span);

// Where a span of `source` points; nothing for the call-site span or a foreign index.
std::optional<SourcePosition> position_of(const LexedSource& source, Span span);
// "line:column", the form the lexer's messages start with.
std::string_view to_string(SourcePosition position);

// One line per token, nesting shown by two spaces per level:
//   Group (            End )
//   Ident r#foo        Punct # Joint        Literal "a\"b"
// Backslash, newline and carriage return in a literal are written `\\`, `\n`, `\r`, so a
// token never spans lines. tools/lexer-oracle prints rustc's tokens the same way.
std::string_view canonical_dump(TokenSpan tokens);
// The same with every line ending in " @line:column": the token's position, or the closing
// delimiter's on a group's `End` line.
std::string_view canonical_dump_with_positions(const LexedSource& source);

}  // namespace holdfast::syntax
