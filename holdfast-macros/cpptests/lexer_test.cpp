// The lexer against rustc: the expected dumps below are what rustc 1.95 itself gives a
// procedural macro for the same text (tools/lexer-oracle/oracle.rs printed them), in
// `canonical_dump` form with the lines joined by ", ".
#include "testing/lexer.hpp"

#include <gtest/gtest.h>

#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "syntax/limits.hpp"
#include "testing/unicode.hpp"

namespace holdfast::syntax {
namespace {

// The canonical dump on one line, or "ERROR <message>".
std::string flat_dump(std::string_view text) {
  auto lexed = lex_source(text);
  // Just the first message is shown, which is enough for the error tables, where each case expects
  // one. The `ERROR ` prefix keeps a failure from being taken for a dump.
  if (!lexed) return "ERROR " + std::string(lexed.error().messages().front().text);
  std::string dump(canonical_dump(lexed.value().tokens)), out;
  std::size_t begin = 0;
  // Turns the dump's lines into one comma-separated line. Splitting at newlines works because the
  // dump escapes a newline inside a literal as backslash and `n`, so it does not break a token's
  // line. Each line has to end in a newline, since `end + 1` is taken as the start of the next.
  while (begin < dump.size()) {
    std::size_t end = dump.find('\n', begin);
    // The indentation that shows nesting is skipped. The structure is still readable without it
    // because a group's end has an entry of its own: `(a)` becomes `Group (, Ident a, End )`.
    std::size_t first = dump.find_first_not_of(' ', begin);
    if (!out.empty()) out += ", ";
    out.append(dump, first, end - first);
    begin = end + 1;
  }
  return out;
}

// One row of either table. In kTokenCases `expected` is the flat dump, in kErrorCases it is the
// message without the `ERROR ` prefix. The input is a string_view so that it can hold NUL bytes,
// which a plain C string would end at.
struct LexCase {
  const char* name;
  std::string_view input;
  std::string_view expected;
};

// GoogleTest appends this to the test's name, so the names in one table have to be unique and made
// of letters and digits.
std::string case_name(const testing::TestParamInfo<LexCase>& info) { return info.param.name; }
// GoogleTest finds this overload by argument-dependent lookup when it prints a parameter. Without
// it the parameter would be shown as the raw bytes of the struct.
void PrintTo(const LexCase& c, std::ostream* out) { *out << c.name; }

class LexesLikeRustc : public testing::TestWithParam<LexCase> {};

TEST_P(LexesLikeRustc, TokenTrees) {
  EXPECT_EQ(flat_dump(GetParam().input), GetParam().expected) << GetParam().input;
}

// String literals that contain a NUL byte need their length spelled out.
#define WITH_NUL(literal) std::string_view(literal, sizeof(literal) - 1)

// Joint marks an operator character with another directly after it: in `+-y` the `+` is Joint and
// the `-` Alone. A lifetime's quote is Joint with its identifier, yet an operator in front of that
// quote is Alone, as in `+'a`. The tokens of a doc comment's `#` and `!` are both Alone, unlike
// those of a written `#!`. Literals appear with backslashes doubled and newlines as `\n`, which
// adds a second layer of escapes to the C++ strings here.
const LexCase kTokenCases[] = {
    {"Identifiers", "foo _ __ _x x1 fooé 中文 x\314\201",
     "Ident foo, Ident _, Ident __, Ident _x, Ident x1, Ident fooé, Ident 中文, "
     "Ident x\314\201"},
    // Look-ahead by bytes lands inside the last character (seen reading past the text with
    // -D_GLIBCXX_ASSERTIONS): after a token's first character, and in a comment's.
    {"TwoByteCharacterEndsTheText", "x é", "Ident x, Ident é"},
    {"ThreeByteCharacterEndsTheTextAfterSlash", "/中", "Punct / Alone, Ident 中"},
    {"KeywordsAreIdentifiers", "fn self Self crate match",
     "Ident fn, Ident self, Ident Self, Ident crate, Ident match"},
    {"RawIdentifiers", "r#foo r#match r#r#a r#a#b",
     "Ident r#foo, Ident r#match, Ident r#r, Punct # Alone, Ident a, Ident r#a, "
     "Punct # Alone, Ident b"},
    {"Lifetimes", "'a 'static '_ 'r#a &'a T",
     "Punct ' Joint, Ident a, Punct ' Joint, Ident static, Punct ' Joint, Ident _, "
     "Punct ' Joint, Ident r#a, Punct & Alone, Punct ' Joint, Ident a, Ident T"},
    {"LifetimeLikeCharLiterals", "'a' '\\'' '\\u{1F600}' 'é' '😀' '<' 'a'::b '_'",
     "Literal 'a', Literal '\\\\'', Literal '\\\\u{1F600}', Literal 'é', Literal '😀', "
     "Literal '<', Literal 'a', Punct : Joint, Punct : Alone, Ident b, Literal '_'"},
    {"LifetimeThenCharAndSuffixedChar", "'a' 'b 'a'b 'ab",
     "Literal 'a', Punct ' Joint, Ident b, Literal 'a'b, Punct ' Joint, Ident ab"},
    {"MultiCharacterOperatorsAreJoint", ":: -> => <= ..= ... <<= != && #!",
     "Punct : Joint, Punct : Alone, Punct - Joint, Punct > Alone, Punct = Joint, "
     "Punct > Alone, Punct < Joint, Punct = Alone, Punct . Joint, Punct . Joint, "
     "Punct = Alone, Punct . Joint, Punct . Joint, Punct . Alone, Punct < Joint, "
     "Punct < Joint, Punct = Alone, Punct ! Joint, Punct = Alone, Punct & Joint, "
     "Punct & Alone, Punct # Joint, Punct ! Alone"},
    {"AdjacentOperatorsAreJointEvenWhenNotAnOperator", "x+-y a@b $ ~ ? ;: ,.",
     "Ident x, Punct + Joint, Punct - Alone, Ident y, Ident a, Punct @ Alone, Ident b, "
     "Punct $ Alone, Punct ~ Alone, Punct ? Alone, Punct ; Joint, Punct : Alone, "
     "Punct , Joint, Punct . Alone"},
    {"PunctBeforeIdentLiteralOrGroupIsAlone", "-1 - 1 #[x] $x !(a) x.y",
     "Punct - Alone, Literal 1, Punct - Alone, Literal 1, Punct # Alone, Group [, "
     "Ident x, End ], Punct $ Alone, Ident x, Punct ! Alone, Group (, Ident a, End ), "
     "Ident x, Punct . Alone, Ident y"},
    {"PunctBeforeCommentIsAlone", "+// c\n-/* c */*",
     "Punct + Alone, Punct - Alone, Punct * Alone"},
    {"PunctBeforeLifetimeOrCharIsAlone", "+'a &&'b +'c' <'d>",
     "Punct + Alone, Punct ' Joint, Ident a, Punct & Joint, Punct & Alone, "
     "Punct ' Joint, Ident b, Punct + Alone, Literal 'c', Punct < Alone, Punct ' Joint, "
     "Ident d, Punct > Alone"},
    {"Integers", "1u8 0x_FF 0b1010 0o7 1_000i64 1_ 0xE+1 1u8x 0b1f32",
     "Literal 1u8, Literal 0x_FF, Literal 0b1010, Literal 0o7, Literal 1_000i64, "
     "Literal 1_, Literal 0xE, Punct + Alone, Literal 1, Literal 1u8x, Literal 0b1f32"},
    {"Floats", "1.0 1e10 1.5e-3f64 1e_5 01.5e+3_f32 1E5 1.0f32x",
     "Literal 1.0, Literal 1e10, Literal 1.5e-3f64, Literal 1e_5, Literal 01.5e+3_f32, "
     "Literal 1E5, Literal 1.0f32x"},
    {"FloatWithoutFraction", "[1.] 1.\n0.", "Group [, Literal 1., End ], Literal 1., Literal 0."},
    {"DotAfterIntegerThatIsNotAFraction", "1..2 1.foo() 1.e3 1._x 2.f32 1.é 0..",
     "Literal 1, Punct . Joint, Punct . Alone, Literal 2, Literal 1, Punct . Alone, "
     "Ident foo, Group (, End ), Literal 1, Punct . Alone, Ident e3, Literal 1, "
     "Punct . Alone, Ident _x, Literal 2, Punct . Alone, Ident f32, Literal 1, "
     "Punct . Alone, Ident é, Literal 0, Punct . Joint, Punct . Alone"},
    {"TupleFieldsLexAsFloats", "x.0.1 x.0.1.2 1.0.0 x.1e3 x.1f32.0",
     "Ident x, Punct . Alone, Literal 0.1, Ident x, Punct . Alone, Literal 0.1, "
     "Punct . Alone, Literal 2, Literal 1.0, Punct . Alone, Literal 0, Ident x, "
     "Punct . Alone, Literal 1e3, Ident x, Punct . Alone, Literal 1f32, Punct . Alone, "
     "Literal 0"},
    {"Strings",
     "\"a\" \"a\\\"b\" \"\\\\\" \"line \\\n   continued\" \"a\"suffix \"\\u{1F600}\" \"\\x7f\"",
     "Literal \"a\", Literal \"a\\\\\"b\", Literal \"\\\\\\\\\", "
     "Literal \"line \\\\\\n   continued\", Literal \"a\"suffix, Literal \"\\\\u{1F600}\", "
     "Literal \"\\\\x7f\""},
    {"MultiLineString", "\"a\nb\"", "Literal \"a\\nb\""},
    {"RawStrings", "r\"x\" r#\"a\"b\"# r###\"a\"##b\"### r#\"a\"## r\"x\"y",
     "Literal r\"x\", Literal r#\"a\"b\"#, Literal r###\"a\"##b\"###, Literal r#\"a\"#, "
     "Punct # Alone, Literal r\"x\"y"},
    {"ByteAndCStrings",
     "b\"x\" br#\"a\"# c\"x\" cr\"y\" cr#\"z\"# b'x' b'\\xff' c\"\\xff\" c\"\\u{1F600}\" b\"x\"s",
     "Literal b\"x\", Literal br#\"a\"#, Literal c\"x\", Literal cr\"y\", Literal cr#\"z\"#, "
     "Literal b'x', Literal b'\\\\xff', Literal c\"\\\\xff\", Literal c\"\\\\u{1F600}\", "
     "Literal b\"x\"s"},
    {"OuterLineDocComment", "/// text \"q\" \\ \t tab",
     "Punct # Alone, Group [, Ident doc, Punct = Alone, "
     "Literal \" text \\\\\"q\\\\\" \\\\\\\\ \\\\t tab\", End ]"},
    {"InnerLineDocComment", "//! inner\nx",
     "Punct # Alone, Punct ! Alone, Group [, Ident doc, Punct = Alone, "
     "Literal \" inner\", End ], Ident x"},
    {"BlockDocComments", "/** blk */ /*! in */ /**\n * x\n */",
     "Punct # Alone, Group [, Ident doc, Punct = Alone, Literal \" blk \", End ], "
     "Punct # Alone, Punct ! Alone, Group [, Ident doc, Punct = Alone, "
     "Literal \" in \", End ], Punct # Alone, Group [, Ident doc, Punct = Alone, "
     "Literal \"\\\\n * x\\\\n \", End ]"},
    {"EmptyDocComments", "///\n//!\n/** */",
     "Punct # Alone, Group [, Ident doc, Punct = Alone, Literal \"\", End ], "
     "Punct # Alone, Punct ! Alone, Group [, Ident doc, Punct = Alone, Literal \"\", "
     "End ], Punct # Alone, Group [, Ident doc, Punct = Alone, Literal \" \", End ]"},
    {"CommentsThatAreNotDoc", "//// x\n/***/ /**/ /*** a */ x", "Ident x"},
    {"DocCommentMarkersInsideText", "///!x\n//!!x\n/// /* x */",
     "Punct # Alone, Group [, Ident doc, Punct = Alone, Literal \"!x\", End ], "
     "Punct # Alone, Punct ! Alone, Group [, Ident doc, Punct = Alone, Literal \"!x\", "
     "End ], Punct # Alone, Group [, Ident doc, Punct = Alone, Literal \" /* x */\", "
     "End ]"},
    {"NestedBlockComments", "/* a /* b */ c */ x /*! a /* b */ c */",
     "Ident x, Punct # Alone, Punct ! Alone, Group [, Ident doc, Punct = Alone, "
     "Literal \" a /* b */ c \", End ]"},
    {"DocCommentEscapesLikeEscapeDebug",
     WITH_NUL("/// \342\200\213 zw e\314\201 \001 \000 \177 café \302\240 😀 '"),
     "Punct # Alone, Group [, Ident doc, Punct = Alone, "
     "Literal \" \\\\u{200b} zw e\\\\u{301} \\\\u{1} \\\\0 \\\\u{7f} café \\\\u{a0} "
     "😀 \\\\'\", End ]"},
    {"Shebang", "#!/usr/bin/env rustc\nfn main() {}",
     "Ident fn, Ident main, Group (, End ), Group {, End }"},
    {"EmptyShebang", "#!\nx", "Ident x"},
    {"InnerAttributeIsNotShebang", "#![allow(x)]",
     "Punct # Joint, Punct ! Alone, Group [, Ident allow, Group (, Ident x, End ), "
     "End ]"},
    {"InnerAttributeAfterCommentIsNotShebang", "#! // c\n[x]",
     "Punct # Joint, Punct ! Alone, Group [, Ident x, End ]"},
    {"ShebangOnlyOnFirstLine", "\n#!/bin\nx",
     "Punct # Joint, Punct ! Joint, Punct / Alone, Ident bin, Ident x"},
    {"ByteOrderMark", "\357\273\277#!/bin\nfn x", "Ident fn, Ident x"},
    {"CrLfLineEnds", "a\r\nb \"x\r\ny\" /// doc\r\nz r\"\r\n\"",
     "Ident a, Ident b, Literal \"x\\ny\", Punct # Alone, Group [, Ident doc, "
     "Punct = Alone, Literal \" doc\", End ], Ident z, Literal r\"\\n\""},
    {"UnicodeWhitespace", "a\tb\013c\014d\re\342\200\250f\302\205g\342\200\216h",
     "Ident a, Ident b, Ident c, Ident d, Ident e, Ident f, Ident g, Ident h"},
    {"Groups", "f(a, [b], {c}) {}",
     "Ident f, Group (, Ident a, Punct , Alone, Group [, Ident b, End ], Punct , Alone, "
     "Group {, Ident c, End }, End ), Group {, End }"}};
// Each row becomes a test of its own, for example `Lexer/LexesLikeRustc.TokenTrees/Floats`, so one
// row can be run by a filter and a failing row does not hide the others.
INSTANTIATE_TEST_SUITE_P(Lexer, LexesLikeRustc, testing::ValuesIn(kTokenCases), case_name);

// A separate fixture class, because an instantiation feeds its rows to all the parameterised tests
// of its suite. Sharing LexesLikeRustc would send the error rows through the token test and the
// token rows through this one.
class RejectsLikeRustc : public testing::TestWithParam<LexCase> {};

TEST_P(RejectsLikeRustc, WithMessageAtPosition) {
  // The position at the front of each message counts lines from 1 and columns from 0. In `x =
  // "abc` the quote that is not closed is the fifth character, so the message starts with `1:4`.
  EXPECT_EQ(flat_dump(GetParam().input), "ERROR " + std::string(GetParam().expected))
      << GetParam().input;
}

// rustc rejects every one of these too, with the same message unless noted.
const LexCase kErrorCases[] = {
    {"UnterminatedString", "x = \"abc", "1:4: unterminated double quote string"},
    {"UnterminatedStringAfterEscapedQuote", "\"a\\\"", "1:0: unterminated double quote string"},
    {"UnterminatedBlockComment", "x /* a /* b */", "1:2: unterminated block comment"},
    {"UnterminatedBlockDocComment", "/** a", "1:0: unterminated block doc-comment"},
    {"UnterminatedChar", "'", "1:0: unterminated character literal"},
    {"UnterminatedCharAtLineEnd", "'\\n\nx", "1:0: unterminated character literal"},
    {"UnterminatedByte", "b'", "1:0: unterminated byte constant"},
    {"UnterminatedRawString", "r#\"a\"x", "1:0: unterminated raw string"},
    {"RawStringClosedByTooFewHashes", "r##\"a\"#", "1:0: unterminated raw string"},
    {"RawStringWithoutQuote", "br#a",
     "1:0: found invalid character; only `#` is allowed in raw string delimitation: a"},
    // rustc 1.95 itself crashes on this one (an internal compiler error).
    {"MismatchedClosingDelimiter", "( ]", "1:2: mismatched closing delimiter: `]`"},
    {"UnexpectedClosingDelimiter", "a )", "1:2: unexpected closing delimiter: `)`"},
    // rustc: "this file contains an unclosed delimiter".
    {"UnclosedDelimiter", "{\n  ( [] ", "2:2: unclosed delimiter: `(`"},
    {"RawUnderscore", "r#_", "1:0: `_` cannot be a raw identifier"},
    {"RawCrate", "r#crate", "1:0: `crate` cannot be a raw identifier"},
    {"RawSelf", "r#self", "1:0: `self` cannot be a raw identifier"},
    {"RawSuper", "r#super", "1:0: `super` cannot be a raw identifier"},
    {"RawSelfType", "r#Self", "1:0: `Self` cannot be a raw identifier"},
    {"RawLifetimeUnderscore", "'r#_", "1:0: `_` cannot be a raw lifetime"},
    {"RawLifetimeSelf", "'r#self", "1:0: `self` cannot be a raw lifetime"},
    {"LifetimeStartingWithNumber", "'1a", "1:0: lifetimes cannot start with a number"},
    {"CharWithTwoCodepoints", "'ab'", "1:0: character literal may only contain one codepoint"},
    {"EmptyChar", "''", "1:1: empty character literal"},
    {"UnescapedQuoteInChar", "'''", "1:1: character constant must be escaped: `'`"},
    {"UnescapedTabInChar", "'\t'", "1:1: character constant must be escaped: `\\t`"},
    {"Backslash", "\\", "1:0: unknown start of token: \\"},
    {"NulByte", WITH_NUL("a\000b"), "1:1: unknown start of token: \\u{0}"},
    {"NonIdentifierCharacter", "∀", "1:0: unknown start of token: \\u{2200}"},
    {"NoBreakSpace", "\302\240x", "1:0: unknown start of token: \\u{a0}"},
    {"InvalidUtf8", "a\né\377b", "2:1: invalid UTF-8"},
    {"OverlongUtf8", "\300\200", "1:0: invalid UTF-8"},
    {"SurrogateInUtf8", "\355\240\200", "1:0: invalid UTF-8"},
    {"TruncatedUtf8", "x\342\202", "1:1: invalid UTF-8"},
    {"EmptyHexInteger", "0x", "1:0: no valid digits found for number"},
    {"EmptyBinaryInteger", "0b_", "1:0: no valid digits found for number"},
    {"InvalidBinaryDigit", "0b102", "1:4: invalid digit for a base 2 literal"},
    {"InvalidOctalDigit", "0o78", "1:3: invalid digit for a base 8 literal"},
    {"EmptyExponent", "1e+", "1:0: expected at least one digit in exponent"},
    {"EmptyExponentAfterFraction", "1.0e", "1:0: expected at least one digit in exponent"},
    {"HexadecimalFloat", "0x1.5", "1:0: hexadecimal float literal is not supported"},
    {"BinaryFloat", "0b1e5", "1:0: binary float literal is not supported"},
    {"UnknownPrefixBeforeHash", "k#x", "1:0: prefix `k` is unknown"},
    {"UnknownPrefixBeforeString", "x\"a\"", "1:0: prefix `x` is unknown"},
    {"UnknownPrefixBeforeChar", "c'x'", "1:0: prefix `c` is unknown"},
    {"UnknownPrefixAfterLifetime", "'a#", "1:0: prefix `'a` is unknown"},
    {"UnknownEscape", "\"\\q\"", "1:1: unknown character escape: `q`"},
    {"EscapedSpace", "\"\\ \"", "1:1: unknown character escape: ` `"},
    {"HexEscapeOutOfRange", "'\\xff'", "1:1: out of range hex escape"},
    {"HexEscapeTooShort", "\"\\x1\"", "1:1: numeric character escape is too short"},
    {"UnicodeEscapeOutOfRange", "\"\\u{110000}\"", "1:1: invalid unicode character escape"},
    {"UnicodeEscapeSurrogate", "\"\\u{D800}\"", "1:1: invalid unicode character escape"},
    {"EmptyUnicodeEscape", "\"\\u{}\"", "1:1: empty unicode escape"},
    {"UnicodeEscapeStartingWithUnderscore", "\"\\u{_1}\"",
     "1:1: invalid start of unicode escape: `_`"},
    {"OverlongUnicodeEscape", "\"\\u{1234567}\"", "1:1: overlong unicode escape"},
    {"UnicodeEscapeWithoutBraces", "\"\\u41\"", "1:1: incorrect unicode escape sequence"},
    {"UnterminatedUnicodeEscape", "'\\u{41'", "1:1: unterminated unicode escape"},
    {"LineContinuationInChar", "'\\\n'", "1:1: unknown character escape: `\\n`"},
    {"NonAsciiInByteString", "b\"é\"", "1:2: non-ASCII character in byte string literal"},
    {"NonAsciiInRawByteString", "br\"é\"", "1:3: non-ASCII character in raw byte string literal"},
    {"NonAsciiInByte", "b'é'", "1:2: non-ASCII character in byte literal"},
    {"UnicodeEscapeInByteString", "b\"\\u{41}\"", "1:2: unicode escape in byte string"},
    {"NulEscapeInCString", "c\"\\0\"",
     "1:2: null characters in C string literals are not supported"},
    {"NulHexEscapeInCString", "c\"\\x00\"",
     "1:2: null characters in C string literals are not supported"},
    {"NulInRawCString", WITH_NUL("cr\"\000\""),
     "1:3: null characters in C string literals are not supported"},
    {"BareCrInString", "\"a\rb\"", "1:2: bare CR not allowed in string, use `\\r` instead"},
    {"BareCrInRawString", "r\"a\rb\"", "1:3: bare CR not allowed in raw string"},
    {"BareCrInDocComment", "/// a\rb", "1:5: bare CR not allowed in doc-comment"}};
INSTANTIATE_TEST_SUITE_P(Lexer, RejectsLikeRustc, testing::ValuesIn(kErrorCases), case_name);

TEST(LexerErrorTest, RawStringWithMoreThan255Hashes) {
  // One more than the limit. The `x ` in front puts the `r` at column 2, so the expected `1:2`
  // shows that the error is placed at the start of the literal and not at the hash that is one too
  // many.
  std::string hashes(256, '#');
  EXPECT_EQ(flat_dump("x r" + hashes + "\"\"" + hashes),
            "ERROR 1:2: too many `#` symbols: raw strings may be delimited by up to 255 `#` "
            "symbols, but found 256");
  // The limit itself is accepted, and the literal comes back as written with all 255 hashes on
  // both sides.
  std::string most(255, '#');
  EXPECT_EQ(flat_dump("r" + most + "\"a\"" + most), "Literal r" + most + "\"a\"" + most);
}

// ---- positions and spans

SourcePosition position(const LexedSource& source, Span span) {
  // A span without a position fails the test here, but does not stop it: the caller goes on with a
  // default SourcePosition. This lets the helper be used inside comparisons.
  auto p = position_of(source, span);
  EXPECT_TRUE(p.has_value());
  return p.value_or(SourcePosition{});
}

// Gives the position as `line:column` of the token's own span, which for a group is its opening
// delimiter. A closing delimiter has to be looked up through span_close().
std::string where(const LexedSource& source, const TokenTree& tree) {
  return std::string(to_string(position(source, tree.span())));
}

TEST(LexerPositionTest, TokensStartWhereTheirTextStarts) {
  auto lexed = lex_source("fn main() {\n\tlet é = 'a';\n    x.0.1 'life\n}");
  ASSERT_TRUE(lexed.ok());
  const LexedSource& source = lexed.value();
  TokenSpan top = source.tokens;
  // The four trees are `fn`, `main`, the empty `()` and the braces; what is inside the braces is
  // reached through the body's stream.
  ASSERT_EQ(top.size(), 4u);
  EXPECT_EQ(where(source, top[0]), "1:0");
  EXPECT_EQ(where(source, top[1]), "1:3");
  const TokenTree& body = top[3];
  EXPECT_EQ(where(source, body), "1:10");
  EXPECT_EQ(to_string(position(source, body.span_close())), "4:0");
  TokenSpan in = body.stream();
  // The ten tokens are `let`, `é`, `=`, `'a'`, `;`, `x`, `.`, `0.1`, then the lifetime's quote and
  // its identifier. The size is asserted first because the indexes below would otherwise read past
  // the end.
  ASSERT_EQ(in.size(), 10u) << canonical_dump(in);
  EXPECT_EQ(where(source, in[0]), "2:1");   // a tab is one character
  EXPECT_EQ(where(source, in[1]), "2:5");   // `é`
  // `é` is two bytes but one column. It stands at column 5 and a space at 6, so `=` is at 7, where
  // counting bytes would give 8.
  EXPECT_EQ(where(source, in[2]), "2:7");   // after `é`: columns count characters
  EXPECT_EQ(where(source, in[3]), "2:9");   // `'a'`
  EXPECT_EQ(where(source, in[4]), "2:12");  // `;`
  EXPECT_EQ(where(source, in[7]), "3:6");   // `0.1` of `x.0.1`
  EXPECT_EQ(where(source, in[8]), "3:10");  // `'` of the lifetime
  EXPECT_EQ(in[9].span(), in[8].span());    // its identifier: rustc gives both one span
}

TEST(LexerPositionTest, LineEndsByteOrderMarkAndShebangKeepPositionsOfTheText) {
  struct Case {
    std::string_view input;
    const char* first_token;
  };
  for (const Case& c :
       {Case{"a\r\n  b", "2:2"}, Case{"\xEF\xBB\xBF  b", "1:2"}, Case{"#!/bin/sh\n b", "2:1"},
        Case{"/* \n */ /*\n*/b", "3:2"}, Case{"// x\r\n\r\nb", "3:0"}}) {
    auto lexed = lex_source(c.input);
    ASSERT_TRUE(lexed.ok()) << c.input;
    // The first text is the one that starts with a token of its own, `a`, before the `b`; the
    // others hold nothing but `b` once comments, shebang and mark are skipped.
    ASSERT_EQ(lexed.value().tokens.size(), c.input.front() == 'a' ? 2u : 1u) << c.input;
    EXPECT_EQ(where(lexed.value(), lexed.value().tokens.back()), c.first_token) << c.input;
  }
}

TEST(LexerSpanTest, EveryTokenAndCloseDelimiterHasItsOwnSpan) {
  auto lexed = lex_source("(a [b])");
  ASSERT_TRUE(lexed.ok());
  const LexedSource& source = lexed.value();
  const TokenTree& outer = source.tokens.at(0);
  const TokenTree& inner = outer.stream().at(1);
  // Listed in source order: `(`, `a`, `[`, `b`, `]`, `)`. A closing delimiter gets its number
  // after the contents of its group, so the inner `]` is 5 and the outer `)` is 6.
  std::vector<Span> spans = {outer.span(),       outer.stream()[0].span(),
                             inner.span(),       inner.stream().at(0).span(),
                             inner.span_close(), outer.span_close()};
  for (std::size_t i = 0; i < spans.size(); ++i) {
    // Numbering starts at 1, so the entry at index 0 has span 1. position_of depends on these
    // numbers to find a token's place again.
    EXPECT_EQ(spans[i], Span::from_index(static_cast<std::uint32_t>(i + 1))) << i;
  }
  EXPECT_EQ(outer.span_open(), outer.span());
  EXPECT_EQ(inner.span_open(), inner.span());
  // One position is kept for each of the six spans, the two closing delimiters included.
  EXPECT_EQ(source.positions.size(), 6u);
  EXPECT_EQ(to_string(position(source, inner.span_close())), "1:5");
  EXPECT_EQ(to_string(position(source, outer.span_close())), "1:6");
}

TEST(LexerSpanTest, DocCommentTokensShareTheCommentsSpan) {
  auto lexed = lex_source("x\n  //! hi\n");
  ASSERT_TRUE(lexed.ok());
  const LexedSource& source = lexed.value();
  TokenSpan t = source.tokens;
  // The comment becomes `#`, `!` and a bracket group after the `x`, four trees in all. The `!` is
  // there because `//!` is an inner doc comment; an outer `///` would give one tree fewer.
  ASSERT_EQ(t.size(), 4u);
  Span doc = t[1].span();
  EXPECT_EQ(to_string(position(source, doc)), "2:2");
  EXPECT_EQ(t[2].span(), doc);
  EXPECT_EQ(t[3].span(), doc);
  EXPECT_EQ(t[3].span_close(), doc);
  // The tokens inside the brackets, `doc`, `=` and the literal, have no text of their own in the
  // source either, so they point at the comment as well.
  for (const TokenTree& part : t[3].stream()) EXPECT_EQ(part.span(), doc);
}

TEST(LexerSpanTest, PositionOfCallSiteOrForeignSpanIsUnknown) {
  auto lexed = lex_source("a b");
  ASSERT_TRUE(lexed.ok());
  EXPECT_FALSE(position_of(lexed.value(), Span::call_site()).has_value());
  // The text has two tokens, with spans 1 and 2. Span 3 was not handed out for this source, so the
  // lookup has to report that it is unknown instead of reading past the stored positions.
  EXPECT_FALSE(position_of(lexed.value(), Span::from_index(3)).has_value());
  EXPECT_TRUE(position_of(lexed.value(), Span::from_index(2)).has_value());
}

// Walks the groups recursively and checks both delimiters separately, since a group's span() alone
// would not reveal a closing delimiter with a different span.
void expect_all_spans(TokenSpan stream, Span span) {
  for (const TokenTree& tree : stream) {
    EXPECT_EQ(tree.span(), span) << tree.to_string();
    if (tree.is_group()) {
      EXPECT_EQ(tree.span_open(), span);
      EXPECT_EQ(tree.span_close(), span);
      expect_all_spans(tree.stream(), span);
    }
  }
}

TEST(LexWithSpanTest, GivesEveryTokenAndDelimiterTheSpan) {
  // The text brings together the forms that turn into several tokens or nest: a lifetime, a doc
  // comment, the operator `->`, groups inside groups and a raw string.
  std::string_view text = "impl<'a> X for Y { /// doc\n fn f(&self) -> [u8; 2] { r#\"x\"# } }";
  Span span = Span::from_index(7).resolved_at(Span::call_site());
  auto with_span = lex_with_span(text, span);
  auto with_positions = lex_source(text);
  ASSERT_TRUE(with_span.ok());
  ASSERT_TRUE(with_positions.ok());
  // The two entry points may differ in spans but not in tokens, so the dump of the same text from
  // lex_source serves as the expected value.
  EXPECT_EQ(canonical_dump(with_span.value()), canonical_dump(with_positions.value().tokens));
  expect_all_spans(with_span.value(), span);
}

TEST(LexWithSpanTest, ErrorsCarryTheSpanAndThePositionInTheTemplate) {
  Span span = Span::from_index(3);
  auto result = lex_with_span("a\n  (b", span);
  ASSERT_FALSE(result.ok());
  const ErrorMessage& m = result.error().messages().at(0);
  // The span given by the caller says nothing about where in the template the error is, so that
  // place is written into the message. The `(` is on the second line after two spaces, hence
  // `2:2`.
  EXPECT_EQ(m.text, "2:2: unclosed delimiter: `(`");
  EXPECT_EQ(m.start, span);
  EXPECT_EQ(m.end, span);
  auto from_source = lex_source("a\n  (b");
  ASSERT_FALSE(from_source.ok());
  // lex_source gets no span from its caller, so its error is at the call site and the position in
  // the text is likewise found in the message.
  EXPECT_TRUE(from_source.error().messages().at(0).start.is_call_site());
}

// ---- depth

std::string nested(int depth, std::string_view open, std::string_view middle,
                   std::string_view close) {
  // Puts `depth` openers before the middle and as many closers after it, with nothing in between:
  // depth 2 with `(`, `x` and `)` gives `((x))`. The column of an opener of one character is thus
  // the number of openers before it.
  std::string out;
  for (int i = 0; i < depth; ++i) out += open;
  out += middle;
  for (int i = 0; i < depth; ++i) out += close;
  return out;
}

TEST(LexerDepthTest, AcceptsTheLimitAndRejectsOneMore) {
  auto deepest = lex_source(nested(kMaxNestingDepth, "(", "x", ")"));
  ASSERT_TRUE(deepest.ok());
  const TokenTree* tree = &deepest.value().tokens.at(0);
  // The first group is already level 1, so the loop starts at 1 and takes one step fewer than the
  // limit. It ends at the innermost group, whose single token is the `x`.
  for (int depth = 1; depth < kMaxNestingDepth; ++depth) tree = &tree->stream().at(0);
  EXPECT_TRUE(tree->stream().at(0).is_ident("x"));

  // With one bracket too many, the error is at that bracket. The ones before it fill columns 0 to
  // kMaxNestingDepth - 1, so its column is kMaxNestingDepth.
  EXPECT_EQ(
      flat_dump(nested(kMaxNestingDepth + 1, "[", "x", "]")),
      "ERROR 1:" + std::to_string(kMaxNestingDepth) + ": " + std::string(nesting_limit_message()));
}

TEST(LexerDepthTest, DocCommentAttributeCountsAsALevel) {
  // A doc comment becomes `#[doc = ...]`, and its brackets are one more level, so one brace fewer
  // than the limit still fits. The newline in the middle text is needed: without it the closing
  // braces would belong to the comment.
  EXPECT_TRUE(lex_source(nested(kMaxNestingDepth - 1, "{", "/// d\n", "}")).ok());
  // Here the braces alone use up the limit and the comment's brackets go over it. The error is at
  // the start of the comment, whose column is the number of braces before it.
  EXPECT_EQ(
      flat_dump(nested(kMaxNestingDepth, "{", "/// d\n", "}")),
      "ERROR 1:" + std::to_string(kMaxNestingDepth) + ": " + std::string(nesting_limit_message()));
}

TEST(LexerDepthTest, HugeNestingIsAnErrorNotACrash) {
  // The groups are not closed either, so the text is an error in any case. What counts is that
  // lexing returns: the limit has to stop the descent, because a million nested calls could
  // exhaust the stack.
  std::string text(1'000'000, '(');
  EXPECT_FALSE(lex_source(text).ok());
  // With closers alone there is nothing to descend into; the first one already has no opener to
  // match.
  EXPECT_FALSE(lex_source(std::string(1'000'000, ')')).ok());
}

// ---- robustness: arbitrary input ends in tokens or an error, never in a crash or hang

// Token starts are in source order: preorder positions, then a group's close after its
// contents. Checks that, and that every span has a position.
void expect_positions_in_order(const LexedSource& source, TokenSpan stream, SourcePosition& last) {
  // Equal positions are allowed because tokens can share a span: a lifetime's quote and identifier
  // do, and so do all the tokens of a doc comment.
  auto later_or_same = [](SourcePosition a, SourcePosition b) {
    return a.line > b.line || (a.line == b.line && a.column >= b.column);
  };
  for (const TokenTree& tree : stream) {
    SourcePosition p = position(source, tree.span());
    EXPECT_TRUE(later_or_same(p, last));
    // `last` is passed by reference through the recursion, so the contents of a group are compared
    // with its opener, and the token after a group with that group's closer.
    last = p;
    if (tree.is_group()) {
      expect_positions_in_order(source, tree.stream(), last);
      if (tree.span_close() != tree.span()) {  // not a doc comment's attribute
        SourcePosition close = position(source, tree.span_close());
        EXPECT_TRUE(later_or_same(close, last));
        last = close;
      }
    }
  }
}

TEST(LexerRobustnessTest, FragmentSoupLexesOrFailsCleanly) {
  // The list mixes openers without closers, prefixes, half escapes, a lone carriage return, a NUL
  // and bytes that are not valid UTF-8, so that joining them gives texts that break off in the
  // middle of a token.
  static const char* const kFragments[] = {
      "'",   "\"",   "r#",       "#", "b",  "c",   "r",       "br", "x",  "_",  "é",   "1",
      "0x",  ".",    "e",        "+", "-",  "/",   "*",       "//", "/*", "*/", "///", "/**",
      "//!", "\n",   "\r",       " ", "\\", "(",   ")",       "[",  "]",  "{",  "}",   "u{",
      "\0",  "\xFF", "\xE2\x82", "!", "'a", "\\n", "\\u{41}", "2.", "\t"};
  // The fixed seed makes a run repeatable. The generator's sequence is set by the C++ standard but
  // the distributions' use of it is not, so the texts, and with them the accepted count, can
  // differ between standard libraries.
  std::mt19937 random(12345);
  // Both bounds of this distribution are inclusive, hence the size minus one. The length below can
  // be 0, which makes the empty text one of the inputs.
  std::uniform_int_distribution<std::size_t> pick(0, std::size(kFragments) - 1);
  std::uniform_int_distribution<int> length(0, 40);
  int accepted = 0;
  for (int round = 0; round < 20000; ++round) {
    std::string text;
    for (int n = length(random); n > 0; --n) {
      const char* fragment = kFragments[pick(random)];
      // The length of the NUL fragment would be measured as 0, and the byte would not get into the
      // text. It is therefore given as 1; the other fragments contain no NUL and are measured as
      // usual.
      text.append(fragment, fragment[0] == '\0' ? 1 : std::char_traits<char>::length(fragment));
    }
    auto lexed = lex_source(text);
    auto with_span = lex_with_span(text, Span::call_site());
    // Whether a text is accepted must not depend on the entry point. The assertion also has to
    // come first, because below the value of `with_span` is read after a check of `lexed` alone.
    ASSERT_EQ(lexed.ok(), with_span.ok()) << text;
    if (!lexed.ok()) {
      // A failure has to carry at least one message, as callers such as flat_dump read the first
      // one without looking at the count.
      EXPECT_FALSE(lexed.error().messages().empty());
      continue;
    }
    // Counts the rounds that got as far as tokens. More than 1000 of the 20000 have to, or the
    // order and dump checks below would hardly be exercised.
    ++accepted;
    SourcePosition last{1, 0};
    expect_positions_in_order(lexed.value(), lexed.value().tokens, last);
    EXPECT_EQ(canonical_dump(lexed.value().tokens), canonical_dump(with_span.value()));
  }
  // The soup is meant to reach the token paths too, not only the error paths.
  EXPECT_GT(accepted, 1000);
}

// Decoding reads only inside its text: a cut, ill-formed or mid-sequence offset is one byte
// that is no character (the whole text's check reports the error), a whole one decodes.
TEST(UnicodeDecodeTest, ReadsStayInsideTheText) {
  using unicode::decode_utf8;
  using unicode::kNotACharacter;
  // `length` is how many bytes the decoder reports as used. It is 1 for a byte that is no
  // character, so a caller can step over it, and 0 at the end of the text, where there is nothing
  // to step over.
  struct Case {
    std::string text;  // owned, so that a read past its end is one past a heap buffer
    std::size_t offset;
    char32_t code_point;
    std::size_t length;
  };
  // C3 A9 gives the bits 00011 and 101001, which is E9. Started at offset 1, the same text begins
  // with a continuation byte and is no character. E2 82 lacks its third byte, so it counts as one
  // bad byte, not two; with AC added it is 20AC.
  const Case cases[] = {
      {"\xC3\xA9", 0, 0xE9, 2},
      {"\xC3\xA9", 1, kNotACharacter, 1},
      {"\xC3", 0, kNotACharacter, 1},
      {"\xE2\x82", 0, kNotACharacter, 1},
      {"\xE2\x82\xAC", 0, 0x20AC, 3},
      {"\xF0\x9F\x98", 0, kNotACharacter, 1},
      {"\xF0\x9F\x98\x80", 0, 0x1F600, 4},
      {"\xFF", 0, kNotACharacter, 1},
      {"a", 1, kNotACharacter, 0},
  };
  for (const Case& c : cases) {
    std::string_view text(c.text);
    unicode::Decoded d = decode_utf8(text, c.offset);
    // The texts include ill-formed UTF-8, so PrintToString is used to show them escaped in a
    // failure message.
    EXPECT_EQ(d.code_point, c.code_point) << testing::PrintToString(c.text) << " at " << c.offset;
    EXPECT_EQ(d.length, c.length) << testing::PrintToString(c.text) << " at " << c.offset;
  }
  // Through the lexer: a character cut by the end of the text is rustc's error.
  auto cut = lex_source(std::string("x\xC3"));
  ASSERT_FALSE(cut.ok());
  // Just a part of the message is looked for, which leaves the position in front of it open; the
  // TruncatedUtf8 row above pins the position for a similar text.
  EXPECT_NE(cut.error().messages().front().text.find("invalid UTF-8"), std::string::npos);
}

}  // namespace
}  // namespace holdfast::syntax
