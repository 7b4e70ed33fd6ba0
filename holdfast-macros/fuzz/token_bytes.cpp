/*
 * Converts between bytes and token trees, using one set of tables for both directions. Decoder
 * takes one op byte at a time: step appends a token to the innermost open group, or opens or
 * closes a group, and run closes whatever is left open. encode_into walks the trees the other way,
 * preferring a one-byte table entry and falling back to an op, a length and the text. An entry's
 * position is its byte value, so reordering a table changes what stored inputs decode to.
 */
#include "token_bytes.hpp"

#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "syntax/limits.hpp"
#include "syntax/parse/parser.hpp"
#include "testing/lexer.hpp"

namespace holdfast::fuzz {

using namespace syntax;

namespace {

// The four open ops must follow the order of the `delimiters` array in step and the numeric values
// of Delimiter, which encode_into adds to kOpenParen.
enum : std::uint8_t {
  kOpenParen = 0x00,
  kOpenBrace = 0x01,
  kOpenBracket = 0x02,
  kOpenNone = 0x03,
  kClose = 0x04,
  kIdentText = 0x05,
  kRawIdentText = 0x06,
  kLiteralText = 0x07,
  kPunctFirst = 0x08,
};

// Every character a `proc_macro::Punct` may hold.
constexpr std::string_view kPunctChars = "=<>!~+-*/%^&|@.,;:#$?'";
// Each punctuation character takes two bytes, alone then joint: 22 characters from 0x08 put the
// first identifier at 0x08 + 44 = 0x34.
constexpr std::uint8_t kIdentFirst = kPunctFirst + 2 * kPunctChars.size();

// Keywords of every edition, reserved and weak ones, and names the grammar treats specially.
constexpr std::string_view kIdents[] = {
    "as",     "async",    "await", "box",     "break",       "const",   "continue", "crate",
    "do",     "dyn",      "else",  "enum",    "extern",      "false",   "fn",       "for",
    "if",     "impl",     "in",    "let",     "loop",        "macro",   "match",    "mod",
    "move",   "mut",      "pub",   "ref",     "return",      "self",    "Self",     "static",
    "struct", "super",    "trait", "true",    "try",         "type",    "typeof",   "union",
    "unsafe", "unsized",  "use",   "where",   "while",       "yield",   "abstract", "become",
    "final",  "override", "priv",  "virtual", "default",     "auto",    "raw",      "safe",
    "gen",    "_",        "a",     "b",       "T",           "U",       "Vec",      "Fn",
    "Sized",  "u8",       "str",   "x",       "macro_rules", "builtin", "cfg",      "pin",
    "Option", "Some",     "None",  "derive",
};
constexpr std::uint8_t kLiteralFirst = 0x80;
constexpr std::string_view kLiterals[] = {
    "0",      "1",        "1.0",    "1.",      "0.1",    "1e3",  "0x1F", "0b101", "0o7",
    "1u8",    "2i32",     "1.5f64", "1_000",   "5usize", "1foo", "-1",   "\"s\"", "\"\"",
    "r\"x\"", "r#\"a\"#", "b\"b\"", "br\"b\"", "c\"c\"", "'c'",  "b'b'", "'\\n'", "\"\\u{1F600}\"",
    "\"s\"x", "1.0e-3",   "-1.5",   "'\\''",   "2.0f32",
};
constexpr std::uint8_t kLifetimeFirst = kLiteralFirst + std::size(kLiterals);
constexpr std::string_view kLifetimes[] = {"a", "b", "static", "_"};
constexpr std::uint8_t kLifetimeEnd = kLifetimeFirst + std::size(kLifetimes);

// Identifiers must fill 0x34 to 0x7F exactly, which is 76 entries, so a new word has to replace an
// old one.
static_assert(kIdentFirst + std::size(kIdents) == kLiteralFirst, "identifier table size");
static_assert(kLifetimeEnd <= 0xFF, "byte ranges overlap");

constexpr std::string_view kIdentChars =
    "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ_0123456789";

// Finished trees go to top_ while no group is open, otherwise to the last entry of open_. The
// input bytes are borrowed and must outlive the decoder.
class Decoder {
 public:
  Decoder(const std::uint8_t* data, std::size_t size) : data_(data), end_(data + size) {}

  TokenStream run() {
    while (data_ < end_) step(*data_++);
    while (!open_.empty()) close();
    // Good for one call: the input is used up and top_ is moved out.
    return std::move(top_);
  }

 private:
  struct Open {
    Delimiter delimiter;
    Span open;
    TokenStream tokens;
  };

  // Numbers start at 1, because the counter is raised before use.
  Span next_span() { return Span::from_index(++spans_); }
  // Look this up anew after each push to or pop from open_, either of which can leave an earlier
  // reference dangling.
  TokenStream& current() { return open_.empty() ? top_ : open_.back().tokens; }

  // A length that runs past the end is cut to what remains: a length byte of 5 with only `ab` left
  // gives `ab`. A missing length byte gives an empty text.
  std::string_view text() {
    if (data_ == end_) return {};
    std::size_t n = *data_++;
    if (n > static_cast<std::size_t>(end_ - data_)) n = static_cast<std::size_t>(end_ - data_);
    std::string_view t(reinterpret_cast<const char*>(data_), n);
    data_ += n;
    return t;
  }

  // The one token the lexer reads from all of `text` (no space or comment around it).
  static std::optional<TokenTree> lone_token(std::string_view text) {
    Result<LexedSource> lexed = lex_source(text);
    if (!lexed.ok() || lexed.value().tokens.size() != 1) return std::nullopt;
    TokenTree& t = lexed.value().tokens[0];
    // Comparing with the whole text rejects what the lexer skips: ` a` lexes as one token, but
    // that token prints as `a`.
    if (t.is_group() || (t.is_literal() ? t.text() : t.to_string()) != text) return std::nullopt;
    return std::move(t);
  }

  // The bytes when they are an identifier (non-ASCII ones included), otherwise the bytes
  // mapped onto ASCII identifier characters.
  static std::string identifier(std::string_view bytes) {
    // The raw test keeps `r#a` from passing as a plain name; it is mapped to `rJa` instead.
    if (auto t = lone_token(bytes); t && t->is_ident() && !t->raw()) return std::string(bytes);
    std::string name;
    for (unsigned char c : bytes) {
      bool valid = kIdentChars.find(static_cast<char>(c)) != std::string_view::npos;
      // Example: `a-b` is three tokens, so `-` (45) picks entry 45 % 63 = 45, which is `T`, and
      // the name becomes `aTb`.
      name += valid ? static_cast<char>(c) : kIdentChars[c % kIdentChars.size()];
    }
    if (name.empty()) return "a";
    // A digit cannot start an identifier: `1x` becomes `ax`.
    if (name[0] >= '0' && name[0] <= '9') name[0] = 'a';
    return name;
  }

  // Needs an open group; both callers test for one. The pop comes before current(), so that the
  // finished group lands in its parent rather than in itself.
  void close() {
    Open g = std::move(open_.back());
    open_.pop_back();
    current().push_back(
        TokenTree::group(g.delimiter, std::move(g.tokens), g.open, g.open, next_span()));
  }

  void push_literal(std::string_view text) {
    // A literal the lexer reads from the whole text, or a minus and such a number: what
    // `Literal::from_str` takes.
    std::string_view body = text;
    if (!body.empty() && body[0] == '-') body.remove_prefix(1);
    std::optional<TokenTree> t = lone_token(body);
    if (!t || !t->is_literal()) return;
    // The sizes differ only when a minus was removed. `-1` passes, while a minus before a string
    // or character is dropped. body is not empty here, since lone_token found a token in it.
    if (body.size() != text.size() && !(body[0] >= '0' && body[0] <= '9')) return;
    current().push_back(TokenTree::literal(std::string(text), next_span()));
  }

  // A lifetime is two trees, a joint quote and an identifier, sharing one span.
  void push_lifetime(std::string_view name) {
    Span span = next_span();
    current().push_back(TokenTree::punct('\'', Spacing::Joint, span));
    current().push_back(TokenTree::ident(std::string(name), span));
  }

  void step(std::uint8_t op) {
    if (op <= kOpenNone) {
      // Deeper input is refused by the bridge before the parser sees it.
      if (open_.size() + 1 < static_cast<std::size_t>(kMaxNestingDepth)) {
        const Delimiter delimiters[] = {Delimiter::Parenthesis, Delimiter::Brace,
                                        Delimiter::Bracket, Delimiter::None};
        open_.push_back({delimiters[op], next_span(), {}});
      }
    } else if (op == kClose) {
      if (!open_.empty()) close();
    } else if (op == kIdentText || op == kRawIdentText) {
      std::string name = identifier(text());
      bool raw = op == kRawIdentText && can_be_raw(name);
      current().push_back(TokenTree::ident(std::move(name), next_span(), raw));
    } else if (op == kLiteralText) {
      push_literal(text());
    } else if (op < kIdentFirst) {
      // Example: 0x0B is offset 3, so 3 / 2 = 1 picks `<`, and the odd remainder makes it joint.
      std::size_t i = (op - kPunctFirst) / 2;
      Spacing spacing = (op - kPunctFirst) % 2 ? Spacing::Joint : Spacing::Alone;
      current().push_back(TokenTree::punct(kPunctChars[i], spacing, next_span()));
    } else if (op < kLiteralFirst) {
      current().push_back(TokenTree::ident(std::string(kIdents[op - kIdentFirst]), next_span()));
    } else if (op < kLifetimeFirst) {
      current().push_back(
          TokenTree::literal(std::string(kLiterals[op - kLiteralFirst]), next_span()));
    } else if (op < kLifetimeEnd) {
      push_lifetime(kLifetimes[op - kLifetimeFirst]);
    } else {
      // The rest of the byte range: more of the short names, the most common tokens.
      current().push_back(
          TokenTree::ident(std::string(kIdents[op % std::size(kIdents)]), next_span()));
    }
  }

  const std::uint8_t* data_;
  const std::uint8_t* end_;
  std::uint32_t spans_ = 0;
  TokenStream top_;
  std::vector<Open> open_;
};

// Gives the position of the first match, or -1 when the table lacks the text.
template <std::size_t N>
int index_in(const std::string_view (&table)[N], std::string_view text) {
  for (std::size_t i = 0; i < N; ++i) {
    if (table[i] == text) return static_cast<int>(i);
  }
  return -1;
}

void encode_text(std::uint8_t op, std::string_view text, std::string& out) {
  out += static_cast<char>(op);
  // The length has to fit in one byte, so the text is cut before its size is written.
  if (text.size() > 255) text = text.substr(0, 255);
  out += static_cast<char>(text.size());
  out += text;
}

void encode_into(TokenSpan tokens, std::string& out) {
  for (std::size_t i = 0; i < tokens.size(); ++i) {
    const TokenTree& t = tokens[i];
    switch (t.kind()) {
      case TokenKind::Group:
        out += static_cast<char>(kOpenParen + static_cast<int>(t.delimiter()));
        encode_into(t.stream(), out);
        out += static_cast<char>(kClose);
        break;
      case TokenKind::Ident:
        if (int k = index_in(kIdents, t.text()); k >= 0 && !t.raw()) {
          // Several bytes can decode to one name, and the lower is written: 0x40 and 0xA4 both
          // give `extern`, which encodes as 0x40. Raw identifiers skip the table, whose bytes
          // decode to plain ones.
          out += static_cast<char>(kIdentFirst + k);
        } else {
          encode_text(t.raw() ? kRawIdentText : kIdentText, t.text(), out);
        }
        break;
      case TokenKind::Punct: {
        // One byte covers both the quote and the name, hence the extra ++i. A name outside the
        // table takes two ops: `'x` becomes 0x33 0x77.
        if (t.is_punct('\'') && t.joint() && i + 1 < tokens.size() && tokens[i + 1].is_ident()) {
          if (int k = index_in(kLifetimes, tokens[i + 1].text()); k >= 0) {
            out += static_cast<char>(kLifetimeFirst + k);
            ++i;
            break;
          }
        }
        std::size_t k = kPunctChars.find(t.punct_char());
        // Reverses the split in step: a joint `:` is entry 17, so 8 + 34 + 1 = 0x2B. The character
        // must be in kPunctChars.
        out += static_cast<char>(kPunctFirst + 2 * k + (t.joint() ? 1 : 0));
        break;
      }
      case TokenKind::Literal:
        if (int k = index_in(kLiterals, t.text()); k >= 0) {
          out += static_cast<char>(kLiteralFirst + k);
        } else if (t.text().size() > 255) {
          out += static_cast<char>(kLiteralFirst + index_in(kLiterals, "\"s\""));
        } else {
          encode_text(kLiteralText, t.text(), out);
        }
        break;
    }
  }
}

}  // namespace

TokenStream decode_tokens(const std::uint8_t* data, std::size_t size) {
  return Decoder(data, size).run();
}

std::string encode_tokens(TokenSpan tokens) {
  std::string out;
  encode_into(tokens, out);
  return out;
}

}  // namespace holdfast::fuzz
