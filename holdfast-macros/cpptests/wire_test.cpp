/*
 * Tests the binary token buffers passed between the Rust side and the C++ side: decoding input,
 * encoding output, and the C entry point that is called with one and returns the other. Input
 * fixtures are encoded from token trees or written byte by byte, and output is compared as exact
 * bytes or through its printed dump. Decoding numbers the trees and derives their spans from those
 * numbers, and the encoder uses the same numbers to send a tree back as a reference such as #2.
 * The two formats differ: input carries a stream count and no spans, output carries spans and no
 * count. Malformed buffers raise InternalError, while input nested too deep gives an ordinary
 * failed result.
 */
#include "bridge/wire.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "bridge/entry.hpp"
#include "syntax/internal_error.hpp"
#include "syntax/limits.hpp"
#include "syntax/token.hpp"
#include "testing/lexer.hpp"
#include "testing/source.hpp"

namespace holdfast::bridge {
namespace {

using syntax::Delimiter;
using syntax::Spacing;
using syntax::Span;
using syntax::TokenSpan;
using syntax::TokenStream;
using syntax::TokenTree;

// ---- Building buffers -------------------------------------------------------------------

// Bytes in the wire's encoding, for hand-written fixtures.
class Bytes {
 public:
  // The writers return the builder so that a whole record can be written as one chain. Nothing is
  // validated, which lets the fixtures hold wrong tags, flags and lengths.
  Bytes& u8(std::uint8_t v) {
    s_.push_back(static_cast<char>(v));
    return *this;
  }
  Bytes& tag(Tag t) { return u8(static_cast<std::uint8_t>(t)); }
  Bytes& u32(std::uint32_t v) {
    // Lowest byte first, whatever the host's byte order: 0x00000102 goes out as 02 01 00 00.
    for (int i = 0; i < 4; ++i) u8(static_cast<std::uint8_t>(v >> (8 * i)));
    return *this;
  }
  Bytes& text(std::string_view t) {
    // Text is its length in bytes followed by the bytes, with no terminator.
    u32(static_cast<std::uint32_t>(t.size()));
    s_.append(t);
    return *this;
  }
  // The start of an input buffer. Output buffers have the version but no stream count, so they are
  // not begun with this.
  Bytes& header(std::uint32_t streams) { return u32(kWireVersion).u32(streams); }
  // The reference is valid only as long as the builder, so a chain on a temporary has to copy or
  // compare the result within the same statement.
  const std::string& str() const { return s_; }

 private:
  std::string s_;
};

// What the Rust side would send for these streams.
void write_input(Bytes& out, TokenSpan stream) {
  for (const TokenTree& t : stream) {
    switch (t.kind()) {
      case syntax::TokenKind::Group:
        // Only the delimiter is written before the contents. Input records have no span fields,
        // because the decoder derives spans from each tree's position.
        out.tag(Tag::Group).u8(static_cast<std::uint8_t>(t.delimiter()));
        // The recursive call also writes the End that closes this group.
        write_input(out, t.stream());
        break;
      case syntax::TokenKind::Ident: out.tag(Tag::Ident).u8(t.raw() ? 1 : 0).text(t.text()); break;
      case syntax::TokenKind::Punct:
        out.tag(Tag::Punct).u8(static_cast<std::uint8_t>(t.punct_char())).u8(t.joint() ? 1 : 0);
        break;
      case syntax::TokenKind::Literal: out.tag(Tag::Literal).text(t.text()); break;
    }
  }
  // Groups and whole streams close with the same tag, so an empty stream is a single End and an
  // unclosed group takes the End meant for its stream.
  out.tag(Tag::End);
}

std::string input_bytes(const syntax::ArenaVec<TokenStream>& streams) {
  Bytes out;
  out.header(static_cast<std::uint32_t>(streams.size()));
  for (TokenSpan s : streams) write_input(out, s);
  return out.str();
}

// The token helpers give everything the call-site span. In decoding tests that span is lost in the
// input bytes, while in encoding tests it is what lets a token go out as source text.
TokenTree id(std::string text, bool raw = false) {
  return TokenTree::ident(std::move(text), Span::call_site(), raw);
}
TokenTree punct(char ch, Spacing spacing = Spacing::Alone) {
  return TokenTree::punct(ch, spacing, Span::call_site());
}
TokenTree lit(std::string text) { return TokenTree::literal(std::move(text), Span::call_site()); }
TokenTree group(Delimiter d, TokenStream s) {
  return TokenTree::group(d, std::move(s), Span::call_site());
}

// On a failed result the test is marked as failed and an empty list is returned, so callers have
// to check the size before indexing.
syntax::ArenaVec<TokenStream> decode_ok(const std::string& bytes) {
  auto decoded = decode_input(bytes);
  EXPECT_TRUE(decoded.ok());
  if (!decoded.ok()) return {};
  return std::move(decoded).value();
}

// Decodes a single stream sent by the Rust side.
TokenStream decode_one(TokenSpan sent) {
  syntax::ArenaVec<TokenStream> streams =
      decode_ok(input_bytes({TokenStream(sent.begin(), sent.end())}));
  EXPECT_EQ(streams.size(), 1u);
  // EXPECT_EQ does not leave the function, so the empty case is handled here to avoid indexing
  // into nothing.
  return streams.empty() ? TokenStream{} : std::move(streams[0]);
}

// Makes decoded trees look newly made, so that the encoder has to write them out in full instead
// of referring to the input.
void clear_origins(TokenStream& stream) {
  for (TokenTree& t : stream) {
    t.clear_origin();
    // Each nested tree has an origin of its own, so clearing only the group would still leave its
    // children as references.
    if (t.is_group()) testing::edit_contents(t, clear_origins);
  }
}

// A sample with every kind of token: raw identifiers, a lifetime, a none-delimited group
// as `macro_rules!` fragments arrive, joint punctuation and a negative literal.
TokenStream sample() {
  // Once decoded, the top-level trees are numbered 0, 1, 2, 13, 14, 15 and 16: the parenthesized
  // group is 2 and its contents take 3 to 12, including the none-delimited group at 8.
  return {id("fn"),
          id("try", true),
          group(Delimiter::Parenthesis,
                {id("x"), punct(':'), punct('&'), punct('\'', Spacing::Joint), id("a"),
                 group(Delimiter::None, {id("Vec"), punct('<'), id("u8"), punct('>')})}),
          punct('-', Spacing::Joint),
          punct('>'),
          id("i32"),
          group(Delimiter::Brace, {lit("-1"), group(Delimiter::Bracket, {})})};
}

// ---- Decoding ---------------------------------------------------------------------------

TEST(DecodeTest, TreesAreNumberedInPreorderAcrossStreams) {
  // Stream one holds a (tree 0). Stream two holds the group (1) with r#b (2) and a joint comma (3)
  // inside, then the literal (4). The count runs on from one stream to the next.
  std::string bytes = Bytes()
                          .header(2)
                          .tag(Tag::Ident)
                          .u8(0)
                          .text("a")
                          .tag(Tag::End)
                          .tag(Tag::Group)
                          .u8(static_cast<std::uint8_t>(Delimiter::Parenthesis))
                          .tag(Tag::Ident)
                          .u8(1)
                          .text("b")
                          .tag(Tag::Punct)
                          .u8(',')
                          .u8(1)
                          .tag(Tag::End)
                          .tag(Tag::Literal)
                          .text("'x'")
                          .tag(Tag::End)
                          .str();
  syntax::ArenaVec<TokenStream> streams = decode_ok(bytes);
  ASSERT_EQ(streams.size(), 2u);
  ASSERT_EQ(streams[0].size(), 1u);
  ASSERT_EQ(streams[1].size(), 2u);
  const TokenTree& a = streams[0][0];
  const TokenTree& g = streams[1][0];
  const TokenTree& quote = streams[1][1];
  EXPECT_EQ(to_string(streams[1]), "(r#b ,) 'x'");

  // A tree covers the half-open range from origin to origin_end, with its descendants included. A
  // leaf covers one number, and the group covers 1 to 4 because it has two children.
  EXPECT_EQ(a.origin(), 0u);
  EXPECT_EQ(a.origin_end(), 1u);
  // Tree n has span index 3n + 1, and a group's open and close spans are the next two indices. The
  // group, tree 1, therefore has 4, 5 and 6, and the comma, tree 3, has 10.
  EXPECT_EQ(a.span(), Span::from_index(1));
  EXPECT_EQ(g.origin(), 1u);
  EXPECT_EQ(g.origin_end(), 4u);
  EXPECT_EQ(g.span(), Span::from_index(4));
  EXPECT_EQ(g.span_open(), Span::from_index(5));
  EXPECT_EQ(g.span_close(), Span::from_index(6));
  EXPECT_TRUE(g.stream()[0].raw());
  EXPECT_EQ(g.stream()[0].text(), "b");
  EXPECT_EQ(g.stream()[0].origin(), 2u);
  EXPECT_TRUE(g.stream()[1].joint());
  EXPECT_EQ(g.stream()[1].span(), Span::from_index(10));
  EXPECT_EQ(quote.origin(), 4u);
  EXPECT_EQ(quote.span(), tree_span(4));
}

TEST(DecodeTest, EveryTokenKindSurvives) {
  TokenStream decoded = decode_one(sample());
  EXPECT_EQ(to_string(decoded), "fn r#try (x : & 'a «Vec < u8 >») -> i32 {-1 []}");
  // Index 2 is the parenthesized group and index 5 within it the none-delimited one. Index 3 is
  // the joint quote of the lifetime, and index 2 the & that stands alone.
  ASSERT_TRUE(decoded[2].stream()[5].is_group(Delimiter::None));
  EXPECT_TRUE(decoded[2].stream()[3].joint());
  EXPECT_FALSE(decoded[2].stream()[2].joint());
}

TEST(DecodeTest, NestingUpToTheLimitIsAccepted) {
  TokenStream nested = {id("x")};
  // The innermost x is not a group, so the nesting depth is exactly the limit.
  for (int i = 0; i < syntax::kMaxNestingDepth; ++i) {
    nested = {group(Delimiter::Parenthesis, std::move(nested))};
  }
  TokenStream decoded = decode_one(nested);
  ASSERT_EQ(decoded.size(), 1u);
  // One number for each group and one for x, all within the range of the outermost group.
  EXPECT_EQ(decoded[0].origin_end(), static_cast<std::uint32_t>(syntax::kMaxNestingDepth + 1));
}

// Built as raw bytes: deeper than any test helper should recurse.
std::string nested_groups(int depth) {
  Bytes b;
  b.header(1);
  for (int i = 0; i < depth; ++i)
    b.tag(Tag::Group).u8(static_cast<std::uint8_t>(Delimiter::Bracket));
  for (int i = 0; i < depth; ++i) b.tag(Tag::End);
  // The loop above closes the groups; this End closes the stream.
  b.tag(Tag::End);
  return b.str();
}

TEST(DecodeTest, NestingBeyondTheLimitIsACompileErrorAtTheFirstGroupTooDeep) {
  // One level too many and a depth far past the limit must give the same single message at the
  // same place.
  for (int depth : {syntax::kMaxNestingDepth + 1, 100000}) {
    auto decoded = decode_input(nested_groups(depth));
    ASSERT_FALSE(decoded.ok()) << depth;
    const auto& messages = decoded.error().messages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, syntax::nesting_limit_message());
    // Trees are numbered from 0, so the groups within the limit are 0 to kMaxNestingDepth - 1 and
    // the first one too deep has the limit itself as its number.
    EXPECT_EQ(messages[0].start, tree_span(syntax::kMaxNestingDepth));
  }
}

// Returns the message of the InternalError that decoding throws, or "(decoded)" if it throws
// nothing. A failed result such as the nesting error also counts as decoded here, and any other
// exception passes through and fails the test.
std::string internal_error_message(const std::string& bytes) {
  try {
    (void)decode_input(bytes);
  } catch (const InternalError& e) {
    return std::string(e.message());
  }
  return "(decoded)";
}

TEST(DecodeTest, MalformedBuffersAreInternalErrors) {
  struct Case {
    const char* name;
    std::string bytes;
    const char* message_part;
  };
  const std::uint8_t paren = static_cast<std::uint8_t>(Delimiter::Parenthesis);
  // Each buffer is well formed up to one defect, so the expected message part shows which check
  // caught it. In "unclosed group" the only End closes the group and leaves the stream open; "huge
  // text length" uses the largest 32-bit length, which a bounds check must not wrap around.
  const Case cases[] = {
      {"empty", "", "ends in the middle"},
      {"half a version", Bytes().u8(1).u8(0).str(), "ends in the middle"},
      {"other version", Bytes().u32(kWireVersion + 1).u32(0).str(), "version mismatch"},
      {"no stream count", Bytes().u32(kWireVersion).str(), "ends in the middle"},
      {"missing stream", Bytes().header(2).tag(Tag::End).str(), "ends in the middle"},
      {"unclosed group", Bytes().header(1).tag(Tag::Group).u8(paren).tag(Tag::End).str(),
       "ends in the middle"},
      {"unknown tag", Bytes().header(1).u8(200).str(), "unknown record tag 200"},
      {"unknown delimiter", Bytes().header(1).tag(Tag::Group).u8(4).str(), "unknown delimiter"},
      {"bad raw flag", Bytes().header(1).tag(Tag::Ident).u8(2).text("a").str(), "flag byte"},
      {"bad spacing", Bytes().header(1).tag(Tag::Punct).u8('+').u8(7).str(), "flag byte"},
      {"text past the end", Bytes().header(1).tag(Tag::Literal).u32(1000).str(),
       "ends in the middle"},
      {"huge text length", Bytes().header(1).tag(Tag::Ident).u8(0).u32(0xFFFFFFFFu).str(),
       "ends in the middle"},
      {"reference in input", Bytes().header(1).tag(Tag::CopyInput).u32(0).tag(Tag::End).str(),
       "not allowed in input"},
      {"trailing bytes", Bytes().header(1).tag(Tag::End).u8(0).str(), "bytes left"},
  };
  for (const Case& c : cases) {
    std::string message = internal_error_message(c.bytes);
    // Finding the prefix at position 0 means that the message starts with it.
    EXPECT_EQ(message.rfind("internal error: ", 0), 0u) << c.name << ": " << message;
    EXPECT_NE(message.find(c.message_part), std::string::npos) << c.name << ": " << message;
  }
}

TEST(DecodeTest, EveryCutOfAValidBufferIsAnInternalError) {
  std::string bytes = input_bytes({sample(), {id("y")}});
  // Stops one short of the full size, since the whole buffer is valid. The stream count in the
  // header keeps a cut between the two streams from passing as complete input.
  for (std::size_t length = 0; length < bytes.size(); ++length) {
    EXPECT_NE(internal_error_message(bytes.substr(0, length)), "(decoded)") << length;
  }
}

// Corruption must end in a value or an InternalError; any other exception fails the test,
// and a crash or an overrun shows under the sanitizer build.
TEST(DecodeTest, CorruptedBytesNeverEscapeAsAnythingButInternalError) {
  std::string valid = input_bytes({sample()});
  for (std::size_t i = 0; i < valid.size(); ++i) {
    for (unsigned char value : {0x00, 0x01, 0x04, 0x07, 0x7f, 0xff}) {
      // A fresh copy each time, so that only one byte differs from the valid buffer.
      std::string bytes = valid;
      bytes[i] = static_cast<char>(value);
      try {
        (void)decode_input(bytes);
      } catch (const InternalError&) {
      }
    }
  }
}

// ---- Encoding ---------------------------------------------------------------------------

TEST(EncodeTest, RebuiltTokensPrintAsTheyWereSent) {
  const TokenStream cases[] = {
      sample(),
      {},
      {group(Delimiter::None, {})},
      {id("type", true), id("_"), punct('#'), punct('!'),
       group(Delimiter::Bracket, {lit("\"«»\"")})},
      {lit("1u8"), lit("b'x'"), lit("r#\"raw\"#"), lit("-1.5e3f64")},
  };
  for (TokenSpan c : cases) {
    TokenStream decoded = decode_one(c);
    // Without this the output would be references to the input and the dump would show numbers
    // instead of tokens.
    clear_origins(decoded);
    EXPECT_EQ(dump_output(encode_output(decoded).view()), to_string(c));
  }
}

TEST(EncodeTest, RebuiltTokensCarryTheirSpans) {
  // Covers a plain call-site span, a span from one index, location and resolution taken from
  // different spans, and a group with separate open and close spans.
  TokenStream out = {
      TokenTree::ident("a", Span::call_site()),
      TokenTree::punct('+', Spacing::Joint, Span::from_index(4)),
      TokenTree::literal("1", Span::call_site().located_at(Span::from_index(7))),
      TokenTree::group(Delimiter::Brace, {TokenTree::ident("b", Span{0, 9}, true)},
                       Span::from_index(3), Span::from_index(4), Span::from_index(5)),
  };
  // The dump shows location/resolution and leaves out the second part when both are equal: the
  // literal located at 7 but resolved at the call site prints as @7/0. A group's span follows its
  // opening delimiter.
  EXPECT_EQ(dump_output(encode_output(out).view(), true), "a@0 +@4 1@7/0 {@3 r#b@0/9}");
}

TEST(EncodeTest, UnchangedInputIsOneReferencePerTopLevelTree) {
  TokenStream decoded = decode_one(sample());
  // The gap from #2 to #13 is the contents of the parenthesized group, which travel with the
  // reference to it.
  EXPECT_EQ(dump_output(encode_output(decoded).view()), "#0 #1 #2 #13 #14 #15 #16");
}

struct GroupCase {
  const char* name;
  // A plain function pointer, so the lambdas in the table cannot capture anything; they reach
  // other trees through the stream argument.
  void (*edit)(TokenStream&);
  const char* expected;
};

// Input `x (a b [c]) y (): trees x=0, (=1, a=2, b=3, [=4, c=5, y=6, ()=7.
TokenStream group_fixture() {
  return decode_one(TokenStream{
      id("x"),
      group(Delimiter::Parenthesis, {id("a"), id("b"), group(Delimiter::Bracket, {id("c")})}),
      id("y"), group(Delimiter::Parenthesis, {})});
}

TEST(EncodeTest, GroupIsReferencedWholeOnlyWhenItsContentsAreItsInputContents) {
  // An edited group is written out again, but untouched children are still sent as references, so
  // each case shows how far a change spreads. With the foreign tree, x takes the place of a: the
  // number of trees still fits the group's range, yet the group must not go out as #1. As x is
  // then used twice, its first use is marked + as a copy.
  const GroupCase cases[] = {
      {"unchanged", [](TokenStream&) {}, "#0 #1 #6 #7"},
      {"child replaced",
       [](TokenStream& s) { testing::edit_contents(s[1], [](TokenStream& g) { g[1] = id("z"); }); },
       "#0 (#2 z #4) #6 #7"},
      {"child removed",
       [](TokenStream& s) {
         testing::edit_contents(s[1], [](TokenStream& g) { g.erase(g.begin()); });
       },
       "#0 (#3 #4) #6 #7"},
      {"last child removed",
       [](TokenStream& s) { testing::edit_contents(s[1], [](TokenStream& g) { g.pop_back(); }); },
       "#0 (#2 #3) #6 #7"},
      {"child added",
       [](TokenStream& s) {
         testing::edit_contents(s[1], [](TokenStream& g) { g.push_back(id("z")); });
       },
       "#0 (#2 #3 #4 z) #6 #7"},
      {"children swapped",
       [](TokenStream& s) {
         testing::edit_contents(s[1], [](TokenStream& g) { std::swap(g[0], g[1]); });
       },
       "#0 (#3 #2 #4) #6 #7"},
      {"foreign tree of the right length put in",
       [](TokenStream& s) { testing::edit_contents(s[1], [&](TokenStream& g) { g[0] = s[0]; }); },
       "#0+ (#0 #3 #4) #6 #7"},
      {"inner group changed, siblings and the rest unchanged",
       [](TokenStream& s) {
         // The change sits two levels down, so both enclosing groups are written out, while a, b
         // and c remain references.
         testing::edit_contents(s[1], [](TokenStream& g) {
           testing::edit_contents(g[2], [](TokenStream& inner) { inner.push_back(punct(';')); });
         });
       },
       "#0 (#2 #3 [#5 ;]) #6 #7"},
      {"group respanned", [](TokenStream& s) { s[1].set_span(Span::call_site()); },
       "#0 (#2 #3 #4) #6 #7"},
      {"empty group filled",
       [](TokenStream& s) {
         // This group had no contents in the input, so having no children to compare must not make
         // it count as unchanged once something is added.
         testing::edit_contents(s[3], [](TokenStream& g) { g.push_back(id("z")); });
       },
       "#0 #1 #6 (z)"},
      {"group moved to another place", [](TokenStream& s) { std::swap(s[1], s[3]); },
       "#0 #7 #6 #1"},
  };
  for (const GroupCase& c : cases) {
    // Decoded anew for each case, because the edits change the trees in place.
    TokenStream s = group_fixture();
    c.edit(s);
    EXPECT_EQ(dump_output(encode_output(s).view()), c.expected) << c.name;
  }
}

TEST(EncodeTest, LastReferenceMovesAndEarlierOnesCopy) {
  TokenStream s = group_fixture();
  // The first two trees are each used twice. Only the last use may take the tree out of the input;
  // a copy, shown by +, leaves it there for the later use.
  TokenStream out = {s[1], s[0], s[1], s[0]};
  EXPECT_EQ(dump_output(encode_output(out).view()), "#1+ #0+ #1 #0");
}

TEST(EncodeTest, TreeWhoseSpanIsNeededLaterIsCopied) {
  TokenStream s = group_fixture();
  // Neither tree is used again, but the tokens after them borrow their spans: z has the close span
  // of tree 1, index 6, and w only the location of tree 0, index 1. Moving those trees out first
  // would leave nothing to take the spans from, so both are copies.
  TokenStream out = {s[0], s[1], TokenTree::ident("z", tree_span_close(1)),
                     TokenTree::ident("w", Span::call_site().located_at(tree_span(0)))};
  EXPECT_EQ(dump_output(encode_output(out).view(), true), "#0+ #1+ z@6 w@1/0");
}

// ---- Source-text runs ----------------------------------------------------------------------

// The tokens the Rust side builds from an output buffer without input references: runs are
// lexed as `TokenStream::from_str` lexes them, records become one token each.
TokenStream rebuild_output(const std::string& bytes) {
  // Starts after the four version bytes. The records follow at once, since output has no stream
  // count.
  std::size_t at = 4;
  // at() throws on a truncated buffer instead of reading past its end.
  auto u8 = [&]() { return static_cast<std::uint8_t>(bytes.at(at++)); };
  auto u32 = [&]() {
    std::uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v |= std::uint32_t{u8()} << (8 * i);
    return v;
  };
  auto text = [&]() {
    std::uint32_t length = u32();
    std::string t = bytes.substr(at, length);
    at += length;
    return t;
  };
  auto span = [&]() {
    // Location comes before resolution in the buffer.
    std::uint32_t location = u32();
    return Span{location, u32()};
  };
  // The groups opened so far, outermost first. Each entry pairs an empty group that keeps the
  // delimiter and span with the children read up to now.
  std::vector<std::pair<TokenTree, TokenStream>> open;
  TokenStream top;
  // Looked up anew on each use, because opening or closing a group changes which stream receives
  // the next tree.
  auto innermost = [&]() -> TokenStream& { return open.empty() ? top : open.back().second; };
  while (at < bytes.size()) {
    switch (static_cast<Tag>(u8())) {
      case Tag::Group: {
        Delimiter d = static_cast<Delimiter>(u8());
        open.emplace_back(TokenTree::group(d, {}, span()), TokenStream{});
        break;
      }
      case Tag::End: {
        // The top level has no End of its own in output, so an End belongs to the group opened
        // last. The group is built only now, when all its children are known.
        TokenTree g = TokenTree::group(open.back().first.delimiter(), std::move(open.back().second),
                                       open.back().first.span());
        // Has to come before the push below, so that innermost() gives the parent and not the
        // group being closed.
        open.pop_back();
        innermost().push_back(std::move(g));
        break;
      }
      case Tag::Ident: {
        bool raw = u8() == 1;
        // Read in a statement of its own because the span precedes the text in the buffer, and the
        // order in which call arguments are evaluated is not fixed.
        Span s = span();
        innermost().push_back(TokenTree::ident(text(), s, raw));
        break;
      }
      case Tag::Punct: {
        char ch = static_cast<char>(u8());
        Spacing spacing = u8() == 1 ? Spacing::Joint : Spacing::Alone;
        innermost().push_back(TokenTree::punct(ch, spacing, span()));
        break;
      }
      case Tag::Literal: {
        Span s = span();
        innermost().push_back(TokenTree::literal(text(), s));
        break;
      }
      case Tag::SourceRun: {
        // Tokens from a run all get the call-site span, which is why only call-site tokens may be
        // put into one.
        syntax::Result<TokenStream> run = syntax::lex_with_span(text(), Span::call_site());
        EXPECT_TRUE(run.ok());
        if (run.ok()) {
          for (TokenTree& t : run.value()) innermost().push_back(std::move(t));
        }
        break;
      }
      // These cases are encoded from trees without an input origin, so a reference record here is
      // an encoder error. The partial result is returned and the comparison fails as well.
      default: ADD_FAILURE() << "input reference in an output without input"; return top;
    }
  }
  return top;
}

// Records of an output buffer, for the expected side of the cases below.
struct Out {
  Bytes b;
  // Only the version, unlike Bytes::header, which adds the stream count of an input buffer.
  Out() { b.u32(kWireVersion); }
  Out& run(std::string_view text) {
    b.tag(Tag::SourceRun).text(text);
    return *this;
  }
  Out& ident(std::string_view text, Span s = Span::call_site()) {
    // The raw flag is always 0, as the raw identifiers in these cases go out inside runs.
    b.tag(Tag::Ident).u8(0).u32(s.location).u32(s.resolution).text(text);
    return *this;
  }
  Out& punct(char ch, bool joint) {
    // The two zero words are the location and resolution of the call-site span.
    b.tag(Tag::Punct).u8(static_cast<std::uint8_t>(ch)).u8(joint ? 1 : 0).u32(0).u32(0);
    return *this;
  }
  Out& literal(std::string_view text) {
    b.tag(Tag::Literal).u32(0).u32(0).text(text);
    return *this;
  }
  Out& group(Delimiter d) {
    b.tag(Tag::Group).u8(static_cast<std::uint8_t>(d)).u32(0).u32(0);
    return *this;
  }
  Out& end() {
    b.tag(Tag::End);
    return *this;
  }
};

TEST(EncodeTest, CallSiteTokensGoOutAsSourceTextThatLexesBackToThem) {
  const Spacing joint = Spacing::Joint;
  // The expected records fix where a run may begin and end, not only which tokens come back.
  struct Case {
    const char* name;
    TokenStream tokens;
    Out expected;
  };
  const Case cases[] = {
      {"joint punctuation against what it joins, alone punctuation spaced",
       {id("a"), punct(':', joint), punct(':'), id("b"), punct('+', joint), punct('='),
        punct('.', joint), punct('.', joint), punct('='), punct('+'), punct('='), punct('!')},
       Out().run("a :: b += ..= + = !")},
      {"lifetimes: the quote joint with a plain name",
       {punct('&'), punct('\'', joint), id("a"), punct('\'', joint), id("static"), punct('<'),
        punct('\'', joint), id("_"), punct('>')},
       Out().run("& 'a 'static < '_ >")},
      {"joint punctuation before a lifetime keeps its own record",
       {punct('&', joint), punct('\'', joint), id("a")},
       Out().punct('&', true).run("'a")},
      {"a quote that is not a lifetime's keeps its own record",
       {punct('\'', joint), id("r", true), punct('\'')},
       Out().punct('\'', true).run("r#r").punct('\'', false)},
      {"raw identifiers",
       {id("type", true), id("match", true), id("self")},
       Out().run("r#type r#match self")},
      {"literals keep their text; a negative one keeps its own record",
       {lit("1u8"), lit("\"a b\""), lit("b'x'"), lit("r#\"raw\"#"), lit("'c'"), lit("1.5e3"),
        lit("-1"), lit("2")},
       Out().run("1u8 \"a b\" b'x' r#\"raw\"# 'c' 1.5e3").literal("-1").run("2")},
      {"`$crate` keeps its own record",
       {id("$crate"), punct(':', joint), punct(':'), id("x")},
       Out().ident("$crate").run(":: x")},
      {"joint punctuation that text would turn into a comment",
       {punct('/', joint), punct('/'), punct('/', joint), punct('*'), punct('*', joint),
        punct('/')},
       Out().punct('/', true).run("/").punct('/', true).run("* */")},
      {"joint punctuation before an identifier or at the end",
       {punct('#', joint), id("x"), punct('+', joint)},
       Out().punct('#', true).run("x").punct('+', true)},
      {"other spans end the run",
       {id("a"), TokenTree::ident("b", Span::from_index(4)), id("c")},
       Out().run("a").ident("b", Span::from_index(4)).run("c")},
      {"generated groups go into the run whole",
       {id("a"), group(Delimiter::Parenthesis, {group(Delimiter::Bracket, {punct('#')}), id("b")}),
        group(Delimiter::Brace, {}), punct(';')},
       Out().run("a ([# ] b ) {} ;")},
      {"a group with a token that cannot be text is a record with runs inside",
       {id("a"), group(Delimiter::Parenthesis, {id("b"), id("$crate"), punct(',')}), id("c")},
       Out()
           .run("a")
           .group(Delimiter::Parenthesis)
           .run("b")
           .ident("$crate")
           .run(",")
           .end()
           .run("c")},
      {"none-delimited groups are records with runs inside",
       {id("a"), group(Delimiter::None, {id("b"), punct('\'', joint), id("c")}), id("d")},
       Out().run("a").group(Delimiter::None).run("b 'c").end().run("d")},
  };
  for (const Case& c : cases) {
    // Copied into a string at once, because the view refers to the encoded output, a temporary
    // that ends with this statement.
    std::string bytes(encode_output(c.tokens).view());
    EXPECT_EQ(bytes, c.expected.b.str()) << c.name;
    // The exact bytes alone would not show that the text is right, so it is lexed again and
    // compared with the original tokens, joint spacing included.
    EXPECT_EQ(syntax::canonical_dump(rebuild_output(bytes)), syntax::canonical_dump(c.tokens))
        << c.name;
    // The dump must hide how the tokens were packed: runs and separate records print like the
    // original stream.
    EXPECT_EQ(dump_output(bytes), syntax::to_string(c.tokens)) << c.name;
  }
}

TEST(EncodeTest, OutputIsVersioned) {
  std::string bytes(encode_output({}).view());
  // An empty output is the version word alone, with no count and no End.
  EXPECT_EQ(bytes, Bytes().u32(kWireVersion).str());
  // Changes the lowest byte of the version, which is enough to make it a different one.
  bytes[0] = static_cast<char>(bytes[0] + 1);
  EXPECT_THROW(dump_output(bytes), InternalError);
}

// ---- The C ABI entry ----------------------------------------------------------------------

struct EntryResult {
  // The status decides how the bytes are to be read: an encoded token buffer for kHoldfastOk, a
  // plain message for kHoldfastInternalError.
  int status;
  std::string bytes;
};

// Takes the kind as a raw number so that values outside MacroKind can be passed too.
EntryResult call_entry(std::uint32_t kind, const std::string& input) {
  HoldfastOutput output;
  int status = holdfast_expand(kind, reinterpret_cast<const std::uint8_t*>(input.data()),
                               input.size(), nullptr, &output);
  // The bytes are copied before the owner is released below, since they must not be read after
  // that. They are read whatever the status, so the entry has to fill the output on failure as
  // well.
  EntryResult result{status,
                     std::string(reinterpret_cast<const char*>(output.data), output.length)};
  holdfast_free_output(output.owner);
  return result;
}

EntryResult call_entry(MacroKind kind, const std::string& input) {
  return call_entry(static_cast<std::uint32_t>(kind), input);
}

TEST(EntryTest, BrokenCallsAreInternalErrorsWithAMessage) {
  struct Case {
    const char* name;
    std::uint32_t kind;
    std::string input;
    std::string message;
  };
  const std::uint32_t derive = static_cast<std::uint32_t>(MacroKind::Derive);
  const std::uint32_t attribute = static_cast<std::uint32_t>(MacroKind::Holdfast);
  // Derive takes one stream and Holdfast two, so the same buffers can be right for one kind and
  // wrong for the other. The messages are compared in full, because they are all that the caller
  // gets.
  const Case cases[] = {
      {"unknown kind", 3, input_bytes({{}}), "internal error: unknown macro kind 3"},
      {"too few streams", attribute, input_bytes({{}}),
       "internal error: macro expected 2 token streams, the bridge sent 1"},
      {"too many streams", derive, input_bytes({{}, {}}),
       "internal error: macro expected 1 token streams, the bridge sent 2"},
      {"other version", derive, Bytes().u32(kWireVersion + 7).u32(1).tag(Tag::End).str(),
       "internal error: token bridge version mismatch (Rust side " +
           std::to_string(kWireVersion + 7) + ", C++ side " + std::to_string(kWireVersion) + ")"},
      {"garbage", derive, Bytes().header(1).u8(9).str(),
       "internal error: unknown record tag 9 in token buffer"},
  };
  for (const Case& c : cases) {
    EntryResult result = call_entry(c.kind, c.input);
    EXPECT_EQ(result.status, kHoldfastInternalError) << c.name;
    EXPECT_EQ(result.bytes, c.message) << c.name;
  }
}

TEST(EntryTest, TooDeepInputBecomesACompileErrorNotAFailure) {
  // Exactly one level past the limit, which makes tree number kMaxNestingDepth the one to blame.
  EntryResult result = call_entry(MacroKind::Derive, nested_groups(syntax::kMaxNestingDepth + 1));
  // The nesting error reports success, because the output holds a compile_error! call that the
  // Rust compiler then shows at the offending group.
  ASSERT_EQ(result.status, kHoldfastOk);
  // At the first group too deep, resolved as `Span::mixed_site()`.
  std::string at = "@" + std::to_string(tree_span(syntax::kMaxNestingDepth).location) + "/" +
                   std::to_string(syntax::Span::kMixedSite);
  std::string expected;
  // The brace is in this list because a group's span is printed right after its opening delimiter.
  for (const char* token : {":", ":", "core", ":", ":", "compile_error", "!", "{"}) {
    expected += token + at + " ";
  }
  // The message is the only token inside the braces, so no space follows it, and the closing brace
  // prints no span.
  expected += std::string(syntax::string_literal(syntax::nesting_limit_message())) + at + "}";
  EXPECT_EQ(dump_output(result.bytes, true), expected);
}

}  // namespace
}  // namespace holdfast::bridge
