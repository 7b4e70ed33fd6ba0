/*
 * Turns Rust source text into token trees by rustc's lexical rules and prints token streams as
 * indented dumps. The text is first normalized and checked to be UTF-8, because the Lexer decodes
 * characters without checking them again. One Lexer pass then alternates between skipping trivia
 * and lexing a token, pushing each finished tree onto the innermost open frame, and the first
 * error ends it. Spans are either one fixed span or indices into a table of positions that is
 * returned with the tokens. During static initialization the lexer also registers itself as the
 * default for templates.
 */
#include "testing/lexer.hpp"

#include <algorithm>
#include <utility>

#include "syntax/limits.hpp"
#include "syntax/parse/parser.hpp"
#include "syntax/quote.hpp"
#include "syntax/text.hpp"
#include "testing/unicode.hpp"

namespace holdfast::syntax {
namespace {

// What `at` returns past the end of the text.
constexpr char32_t kEnd = 0xFFFFFFFF;
// What `at` returns for an offset inside a character: no character, and not the end either.
constexpr char32_t kInsideCharacter = 0xFFFFFFFE;
// rustc's limit on the `#`s around a raw string.
constexpr std::size_t kMaxRawStringHashes = 255;

// Unicode's Pattern_White_Space, the set Rust uses. Other blanks, such as the no-break space
// U+00A0, are not trivia and end in the "unknown start of token" error.
bool is_whitespace(char32_t c) {
  switch (c) {
    case '\t':
    case '\n':
    case '\v':
    case '\f':
    case '\r':
    case ' ':
    case 0x85:
    case 0x200E:
    case 0x200F:
    case 0x2028:
    case 0x2029: return true;
    default: return false;
  }
}

bool is_ascii_digit(char32_t c) { return c >= '0' && c <= '9'; }

// Gives -1 for anything that is not a hex digit, the two markers of `at` included, so callers only
// test the sign.
int hex_value(char32_t c) {
  if (c >= '0' && c <= '9') return static_cast<int>(c - '0');
  if (c >= 'a' && c <= 'f') return static_cast<int>(c - 'a' + 10);
  if (c >= 'A' && c <= 'F') return static_cast<int>(c - 'A' + 10);
  return -1;
}

bool is_ascii_letter(char32_t c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// ASCII is decided here without a table lookup. The end marker is larger than 0x80, so it has to
// be ruled out before the Unicode table is asked.
bool is_id_start(char32_t c) {
  if (c < 0x80) return c == '_' || is_ascii_letter(c);
  return c != kEnd && unicode::is_xid_start(c);
}

bool is_id_continue(char32_t c) {
  if (c < 0x80) return c == '_' || is_ascii_letter(c) || is_ascii_digit(c);
  return c != kEnd && unicode::is_xid_continue(c);
}

// The range test must come before the cast to char: U+013D cut down to its low byte 0x3D would
// otherwise pass for `=`. `_` and the quotes are not in the list, since they start other tokens.
bool is_operator_char(char32_t c) {
  return c < 0x80 && c != 0 &&
         std::string_view("=<>!~+-*/%^&|@.,;:#$?").find(static_cast<char>(c)) !=
             std::string_view::npos;
}

}  // namespace

namespace {

void append_unicode_escape(TextBuilder& out, char32_t c) {
  static constexpr char kDigits[] = "0123456789abcdef";
  char buffer[8];
  int n = 0;
  do {
    buffer[n++] = kDigits[c & 0xF];
    c >>= 4;
  } while (c != 0);
  out.append("\\u{");
  while (n > 0) out.append(buffer[--n]);
  out.append('}');
}

// `c` as rustc shows a character in its messages.
std::string_view escaped_char(char32_t c) {
  if (c >= 0x20 && c <= 0x7E) return cat({static_cast<char>(c)});
  switch (c) {
    case '\t': return "\\t";
    case '\r': return "\\r";
    case '\n': return "\\n";
    default: {
      TextBuilder out;
      append_unicode_escape(out, c);
      return out.view();
    }
  }
}

// `text` escaped by `char::escape_debug`, character by character: rustc's form for the
// string of a doc comment's attribute.
std::string_view debug_escaped(std::string_view text) {
  TextBuilder out;
  std::size_t i = 0;
  while (i < text.size()) {
    // Stepping by the decoded length keeps `i` at the start of a character, which relies on `text`
    // being well-formed.
    unicode::Decoded d = unicode::decode_utf8(text, i);
    char32_t c = d.code_point;
    switch (c) {
      case 0: out.append("\\0"); break;
      case '\t': out.append("\\t"); break;
      case '\r': out.append("\\r"); break;
      case '\n': out.append("\\n"); break;
      case '\\': out.append("\\\\"); break;
      case '"': out.append("\\\""); break;
      case '\'': out.append("\\'"); break;
      default:
        // ASCII control characters are picked out here and only characters from 0x80 on go to the
        // Unicode table. What needs no escape is copied as its original bytes.
        if (c < 0x80 ? (c < 0x20 || c == 0x7F) : unicode::needs_debug_escape(c)) {
          append_unicode_escape(out, c);
        } else {
          out.append(text.substr(i, d.length));
        }
    }
    i += d.length;
  }
  return out.view();
}

// The position after `text` when it starts at `from` (`text` is well-formed UTF-8).
SourcePosition advanced(SourcePosition from, std::string_view text) {
  // Columns count characters, not bytes: continuation bytes (binary 10xxxxxx) add nothing. From
  // 1:0, the text `é`, newline, `ab` leads to 2:2.
  for (char c : text) {
    auto byte = static_cast<unsigned char>(c);
    if (byte == '\n') {
      ++from.line;
      from.column = 0;
    } else if ((byte & 0xC0) != 0x80) {
      ++from.column;
    }
  }
  return from;
}

// None marks a plain comment, which is skipped as trivia; Outer and Inner comments become
// attribute tokens.
enum class DocStyle { None, Outer, Inner };

struct Comment {
  DocStyle doc;
  bool block;
  std::size_t end;  // one past the comment; for a line comment, its newline
  // False only for a block comment that runs into the end of the text; `end` is then the text's
  // size.
  bool terminated;
};

// The quoted literal kinds differ only in what they accept between the quotes.
enum class QuotedKind { Char, Byte, Str, ByteStr, CStr };

// What a literal kind allows. Raw strings use the same table, but only `ascii_only` and
// `nul_forbidden` matter to them, as they have no escapes and no length limit.
struct QuotedRules {
  char quote;
  bool single_char;    // 'x' and b'x'
  bool ascii_only;     // byte literals: no other characters, no \u escapes
  bool nul_forbidden;  // C strings
  const char* noun;    // in "unterminated <noun>"
};

QuotedRules rules_of(QuotedKind kind) {
  switch (kind) {
    case QuotedKind::Char: return {'\'', true, false, false, "character literal"};
    case QuotedKind::Byte: return {'\'', true, true, false, "byte constant"};
    case QuotedKind::Str: return {'"', false, false, false, "double quote string"};
    case QuotedKind::ByteStr: return {'"', false, true, false, "double quote byte string"};
    case QuotedKind::CStr: return {'"', false, false, true, "C string"};
  }
  return {'"', false, false, false, "string"};
}

// A group that is still open: the trees collected in it so far, the offset of its opening
// delimiter for an error message and that delimiter's span for the finished group. The bottom
// frame, with Delimiter::None, is not a group but collects the top-level tokens.
struct Frame {
  Delimiter delimiter;
  TokenStream tokens;
  std::size_t open_offset;
  Span open_span;
};

// Lexes one text once: `run` moves the result out of the bottom frame. The text is only viewed, so
// it must outlive the lexer, and it must be well-formed UTF-8. Open groups live in `frames_`
// instead of in recursive calls, so nesting does not use up the call stack.
class Lexer {
 public:
  Lexer(std::string_view text, std::size_t start, std::optional<Span> fixed_span)
      : text_(text), pos_(start), fixed_span_(fixed_span) {}

  Result<TokenStream> run() {
    // With this frame in place `push` has a target from the first token on, and close_group can
    // tell by the count that no group is open.
    frames_.push_back(Frame{Delimiter::None, {}, 0, Span::call_site()});
    while (true) {
      HF_CHECK(skip_trivia());
      if (pos_ >= text_.size()) break;
      HF_CHECK(lex_token());
    }
    // Any frame above the bottom one is a group without its closing delimiter. The innermost is
    // reported: for `{ (` that is the parenthesis.
    if (frames_.size() > 1) {
      const Frame& open = frames_.back();
      return error_at(open.open_offset,
                      cat({"unclosed delimiter: `", open_text(open.delimiter), "`"}));
    }
    return std::move(frames_.front().tokens);
  }

  // Empties the table, so it is called once, after `run`. With a fixed span the table stays empty.
  ArenaVec<SourcePosition> take_positions() { return std::move(positions_); }

  // The offset where lexing starts: after a shebang line, if the text starts with one.
  // `#!` followed by `[` (after whitespace and plain comments) is an inner attribute.
  static std::size_t shebang_length(std::string_view text) {
    if (text.substr(0, 2) != "#!") return 0;
    Lexer probe(text, 2, std::nullopt);
    std::optional<std::size_t> unterminated;
    std::size_t next = probe.trivia_end(2, unterminated);
    if (!unterminated && probe.at(next) == '[') return 0;
    std::size_t newline = text.find('\n');
    return newline == std::string_view::npos ? text.size() : newline;
  }

 private:
  // ---- reading the text

  // Look-ahead by bytes (`at(start + 1)`) can land inside a character of several bytes:
  // there it reads no character, only one that every test of the lexer refuses, instead of
  // decoding a sequence that runs past the end of the text.
  char32_t at(std::size_t offset) const {
    if (offset >= text_.size()) return kEnd;
    auto byte = static_cast<unsigned char>(text_[offset]);
    if (byte < 0x80) return byte;
    // In well-formed UTF-8 the bytes 0x80 to 0xBF only continue a character and do not begin one.
    if (byte < 0xC0) return kInsideCharacter;
    return unicode::decode_utf8(text_, offset).code_point;
  }

  // The offset of the next character. At the end it stays at the text's size, so a scan may step
  // again without checking first.
  std::size_t after(std::size_t offset) const {
    if (offset >= text_.size()) return text_.size();
    auto byte = static_cast<unsigned char>(text_[offset]);
    if (byte < 0x80) return offset + 1;
    return offset + unicode::decode_utf8(text_, offset).length;
  }

  // The character at `start` is taken without a test, so callers check it beforehand.
  // lex_lifetime_or_char also lets a digit through, to report it afterwards.
  std::size_t identifier_end(std::size_t start) const {
    std::size_t i = after(start);
    while (is_id_continue(at(i))) i = after(i);
    return i;
  }

  // Skips digits and underscores, but underscores alone leave `has_digits` false, as in `0x_`.
  // Binary and octal numbers are scanned as decimal ones, so `0b12` is read whole and lex_number
  // can point at the wrong digit.
  std::size_t after_digits(std::size_t i, bool hexadecimal, bool& has_digits) const {
    has_digits = false;
    while (true) {
      char32_t c = at(i);
      if (c == '_') {
        ++i;
      } else if (hexadecimal ? hex_value(c) >= 0 : is_ascii_digit(c)) {
        has_digits = true;
        ++i;
      } else {
        return i;
      }
    }
  }

  std::string_view slice(std::size_t begin, std::size_t end) const {
    return text_.substr(begin, end - begin);
  }

  // ---- positions, spans and errors

  SourcePosition position_at(std::size_t offset) {
    // The last offset and its position are remembered, so asking in ascending order walks the text
    // only once in total. An earlier offset, such as that of an unclosed delimiter reported at the
    // end, starts over from the top.
    if (offset < scan_offset_) {
      scan_offset_ = 0;
      scan_position_ = SourcePosition{1, 0};
    }
    offset = std::min(offset, text_.size());
    scan_position_ = advanced(scan_position_, slice(scan_offset_, offset));
    scan_offset_ = offset;
    return scan_position_;
  }

  // Each call without a fixed span adds a table entry, and the span's index is the table's size
  // after that: the first span gets 1, which leaves 0 to mean no position. Tokens that belong
  // together, like the halves of a lifetime, share the result of one call.
  Span span_at(std::size_t offset) {
    if (fixed_span_) return *fixed_span_;
    positions_.push_back(position_at(offset));
    return Span::from_index(static_cast<std::uint32_t>(positions_.size()));
  }

  // The place goes into the message, as in `3:5: unterminated raw string`, because the error's
  // span is the fixed one or the call site and does not say where in the text the problem is.
  Error error_at(std::size_t offset, std::string_view message) {
    Span span = fixed_span_ ? *fixed_span_ : Span::call_site();
    return Error::at(span, cat({to_string(position_at(offset)), ": ", message}));
  }

  void push(TokenTree tree) { frames_.back().tokens.push_back(std::move(tree)); }

  // Opening a group (or a doc comment's bracket) here would nest too deeply.
  bool at_depth_limit() const {
    // With n groups open there are n + 1 frames, because the bottom one is no group. The test
    // therefore holds once kMaxNestingDepth groups are open, and exactly that many may nest.
    return frames_.size() > static_cast<std::size_t>(kMaxNestingDepth);
  }

  // ---- comments and whitespace

  std::optional<Comment> comment_at(std::size_t offset) const {
    if (at(offset) != '/') return std::nullopt;
    char32_t second = at(offset + 1), third = at(offset + 2), fourth = at(offset + 3);
    if (second == '/') {
      // `////` and longer are plain comments.
      DocStyle doc = third == '!'                    ? DocStyle::Inner
                     : third == '/' && fourth != '/' ? DocStyle::Outer
                                                     : DocStyle::None;
      // A line comment stops before its newline, which is then skipped as whitespace. One on the
      // last line without a newline runs to the end of the text and still counts as terminated.
      std::size_t end = text_.find('\n', offset);
      return Comment{doc, false, end == std::string_view::npos ? text_.size() : end, true};
    }
    if (second != '*') return std::nullopt;
    // `/**/` and `/***` are plain comments.
    DocStyle doc = third == '!'                                     ? DocStyle::Inner
                   : third == '*' && fourth != '*' && fourth != '/' ? DocStyle::Outer
                                                                    : DocStyle::None;
    std::size_t depth = 1;
    std::size_t i = offset + 2;
    while (i < text_.size()) {
      char c = text_[i];
      char next = i + 1 < text_.size() ? text_[i + 1] : '\0';
      if (c == '/' && next == '*') {
        ++depth;
        i += 2;
      } else if (c == '*' && next == '/') {
        i += 2;
        if (--depth == 0) return Comment{doc, true, i, true};
      } else {
        ++i;
      }
    }
    return Comment{doc, true, text_.size(), false};
  }

  // Where the whitespace and plain comments from `offset` end: at a token, a doc comment,
  // the end of the text, or an unterminated plain comment (whose start is reported).
  std::size_t trivia_end(std::size_t offset, std::optional<std::size_t>& unterminated) const {
    while (offset < text_.size()) {
      char32_t c = at(offset);
      if (is_whitespace(c)) {
        offset = after(offset);
        continue;
      }
      std::optional<Comment> comment = comment_at(offset);
      // A doc comment ends the trivia because it yields tokens. If it is unterminated it is
      // returned all the same, and lex_doc_comment reports it.
      if (!comment || comment->doc != DocStyle::None) return offset;
      if (!comment->terminated) {
        unterminated = offset;
        return offset;
      }
      offset = comment->end;
    }
    return offset;
  }

  Result<void> skip_trivia() {
    std::optional<std::size_t> unterminated;
    pos_ = trivia_end(pos_, unterminated);
    if (unterminated) return error_at(*unterminated, "unterminated block comment");
    return {};
  }

  // ---- tokens

  Result<void> lex_token() {
    // The cases for `r`, `b`, `c` and `/` that match no literal or comment break out of the switch
    // and reach the general tests below, where the letter begins an ordinary identifier and the
    // slash is an operator.
    std::size_t start = pos_;
    char32_t c = at(start);
    char32_t next = at(start + 1);
    switch (c) {
      case '(': return open_group(Delimiter::Parenthesis);
      case '[': return open_group(Delimiter::Bracket);
      case '{': return open_group(Delimiter::Brace);
      case ')': return close_group(Delimiter::Parenthesis);
      case ']': return close_group(Delimiter::Bracket);
      case '}': return close_group(Delimiter::Brace);
      case '/':
        // skip_trivia has just passed the plain comments or failed on an unterminated one, so a
        // comment found here is a doc comment.
        if (std::optional<Comment> comment = comment_at(start)) return lex_doc_comment(*comment);
        break;
      case '\'': return lex_lifetime_or_char();
      case '"': return lex_quoted(start + 1, QuotedKind::Str);
      case 'r':
        // The raw identifier has to be tested first: `r#a` and `r#"a"#` both begin with `r#`, and
        // only the character after it tells them apart.
        if (next == '#' && is_id_start(at(start + 2))) return lex_raw_identifier();
        if (next == '#' || next == '"') return lex_raw_string(start + 1, QuotedKind::Str);
        break;
      case 'b':
        // The content begins two bytes on, after the prefix and the quote.
        if (next == '\'') return lex_quoted(start + 2, QuotedKind::Byte);
        if (next == '"') return lex_quoted(start + 2, QuotedKind::ByteStr);
        if (next == 'r' && (at(start + 2) == '"' || at(start + 2) == '#'))
          return lex_raw_string(start + 2, QuotedKind::ByteStr);
        break;
      case 'c':
        if (next == '"') return lex_quoted(start + 2, QuotedKind::CStr);
        if (next == 'r' && (at(start + 2) == '"' || at(start + 2) == '#'))
          return lex_raw_string(start + 2, QuotedKind::CStr);
        break;
      default: break;
    }
    if (is_ascii_digit(c)) return lex_number();
    if (is_id_start(c)) return lex_identifier();
    if (is_operator_char(c)) return lex_punct();
    return error_at(start, cat({"unknown start of token: ", escaped_char(c)}));
  }

  Result<void> open_group(Delimiter delimiter) {
    if (at_depth_limit()) return error_at(pos_, nesting_limit_message());
    // Taking the opening span before the contents are lexed keeps the position table in source
    // order.
    frames_.push_back(Frame{delimiter, {}, pos_, span_at(pos_)});
    ++pos_;
    return {};
  }

  Result<void> close_group(Delimiter delimiter) {
    const std::string_view closing = close_text(delimiter);
    // Only the bottom frame is left, so there is no group to close.
    if (frames_.size() == 1)
      return error_at(pos_, cat({"unexpected closing delimiter: `", closing, "`"}));
    if (frames_.back().delimiter != delimiter)
      return error_at(pos_, cat({"mismatched closing delimiter: `", closing, "`"}));
    Span close = span_at(pos_);
    // The frame is popped before the group is pushed, because `push` adds to the top frame and the
    // group belongs to the one below. The group's own span is that of its opening delimiter; the
    // closing one is kept separately.
    Frame frame = std::move(frames_.back());
    frames_.pop_back();
    push(TokenTree::group(frame.delimiter, std::move(frame.tokens), frame.open_span,
                          frame.open_span, close));
    ++pos_;
    return {};
  }

  // A doc comment is the attribute `#[doc = "text"]` (`#![...]` for inner ones), every token
  // with the comment's span; the text is the comment without its `///` or `/**`, `*/`.
  Result<void> lex_doc_comment(const Comment& comment) {
    std::size_t start = pos_;
    if (!comment.terminated) return error_at(start, "unterminated block doc-comment");
    std::size_t content_begin = start + 3;
    std::size_t content_end = comment.block ? comment.end - 2 : comment.end;
    std::string_view content = slice(content_begin, content_end);
    // `normalized` has already turned CRLF into LF, so a CR that is still here stands alone.
    std::size_t cr = content.find('\r');
    if (cr != std::string_view::npos)
      return error_at(content_begin + cr, "bare CR not allowed in doc-comment");
    // The bracket group below is built directly, without open_group and its check, so the limit is
    // tested here.
    if (at_depth_limit()) return error_at(start, nesting_limit_message());

    Span span = span_at(start);
    push(TokenTree::punct('#', Spacing::Alone, span));
    if (comment.doc == DocStyle::Inner) push(TokenTree::punct('!', Spacing::Alone, span));
    TokenStream attribute;
    attribute.push_back(TokenTree::ident("doc", span));
    attribute.push_back(TokenTree::punct('=', Spacing::Alone, span));
    attribute.push_back(TokenTree::literal(cat({'"', debug_escaped(content), '"'}), span));
    push(TokenTree::group(Delimiter::Bracket, std::move(attribute), span));
    pos_ = comment.end;
    return {};
  }

  // A punctuation character is joint when the next character starts another one (not a
  // comment, not a lifetime's or a literal's quote).
  bool starts_punct(std::size_t offset) const {
    char32_t c = at(offset);
    if (!is_operator_char(c)) return false;
    return !(c == '/' && (at(offset + 1) == '/' || at(offset + 1) == '*'));
  }

  Result<void> lex_punct() {
    std::size_t start = pos_;
    pos_ = start + 1;
    Spacing spacing = starts_punct(pos_) ? Spacing::Joint : Spacing::Alone;
    push(TokenTree::punct(text_[start], spacing, span_at(start)));
    return {};
  }

  Result<void> lex_identifier() {
    std::size_t start = pos_;
    std::size_t end = identifier_end(start);
    std::string_view name = slice(start, end);
    // Edition 2021 reserves every `prefix#`, `prefix"` and `prefix'` it does not know.
    char32_t next = at(end);
    // The prefixes that are known, as in `br"` or `c"`, were sent on by lex_token before this
    // point. So `rb"a"` is an error here, while `rb "a"` with a space is an identifier and a
    // string.
    if (next == '#' || next == '"' || next == '\'')
      return error_at(start, cat({"prefix `", name, "` is unknown"}));
    push(TokenTree::ident(name, span_at(start)));
    pos_ = end;
    return {};
  }

  Result<void> lex_raw_identifier() {
    std::size_t start = pos_;
    std::size_t end = identifier_end(start + 2);
    std::string_view name = slice(start + 2, end);
    if (!can_be_raw(name)) return error_at(start, cat({"`", name, "` cannot be a raw identifier"}));
    // The token's text leaves out `r#`; the last argument records that it was written raw.
    push(TokenTree::ident(name, span_at(start), true));
    pos_ = end;
    return {};
  }

  // After `'`: a lifetime when an identifier (not a single character between quotes)
  // follows, a character literal otherwise.
  Result<void> lex_lifetime_or_char() {
    std::size_t start = pos_;
    std::size_t name_begin = start + 1;
    char32_t first = at(name_begin);
    // The first character may take several bytes, so its end is looked up and not assumed to be
    // one byte on.
    std::size_t second_at = after(name_begin);
    char32_t second = at(second_at);
    // `'a'` has its quote as the second character and is a character literal; `'a` and `'ab` go on
    // as lifetimes; `'('` and `'\n'` do not start with an identifier character. Digits are let
    // through so that `'1a` gets a message of its own below.
    bool can_be_lifetime = second != '\'' && (is_id_start(first) || is_ascii_digit(first));
    if (!can_be_lifetime) return lex_quoted(start + 1, QuotedKind::Char);

    bool raw = first == 'r' && second == '#' && is_id_start(at(second_at + 1));
    std::size_t ident_begin = raw ? second_at + 1 : name_begin;
    std::size_t end = identifier_end(ident_begin);
    std::string_view name = slice(ident_begin, end);
    if (raw && !can_be_raw(name))
      return error_at(start, cat({"`", name, "` cannot be a raw lifetime"}));
    if (!raw) {
      // Only two characters were looked at above, so `'ab'` comes this far and is refused once the
      // quote after the name is seen.
      if (at(end) == '\'')
        return error_at(start, "character literal may only contain one codepoint");
      if (is_ascii_digit(first)) return error_at(start, "lifetimes cannot start with a number");
      if (at(end) == '#') return error_at(start, cat({"prefix `'", name, "` is unknown"}));
    }
    // rustc gives both halves the whole lifetime's span.
    Span span = span_at(start);
    push(TokenTree::punct('\'', Spacing::Joint, span));
    push(TokenTree::ident(name, span, raw));
    pos_ = end;
    return {};
  }

  // The end of a quoted literal's closing quote, or nothing when it is unterminated. The
  // scan is rustc's: a character literal also ends at `/` and at a line end.
  std::optional<std::size_t> quoted_end(std::size_t content_begin, char quote) const {
    std::size_t i = content_begin;
    if (quote == '\'') {
      // One character and its quote are tried first. This accepts `'/'`, at which the loop below
      // would give up, and takes `'''` whole, so that check_quoted_content can ask for an escape.
      // A backslash is left to the loop, or `'\''` would end at the escaped quote.
      if (at(after(i)) == '\'' && at(i) != '\\' && i < text_.size()) return after(after(i));
      while (true) {
        char32_t c = at(i);
        if (c == '\'') return i + 1;
        // Giving up at a slash or a line end keeps a stray quote from searching far into the text
        // for a partner.
        if (c == '/' || c == kEnd || (c == '\n' && at(i + 1) != '\'')) return std::nullopt;
        i = c == '\\' ? after(after(i)) : after(i);
      }
    }
    // Bytes suffice here, as neither a quote nor a backslash occurs inside a longer character.
    // Only an escaped backslash or quote can mislead the search, so just these are jumped over:
    // `"a\\"` ends at its last quote, while `"a\"` is still open.
    while (i < text_.size()) {
      char c = text_[i++];
      if (c == '"') return i;
      if (c == '\\' && i < text_.size() && (text_[i] == '\\' || text_[i] == '"')) ++i;
    }
    return std::nullopt;
  }

  // A literal may carry a suffix: any identifier right after it (`1u8`, `"a"x`).
  std::size_t suffix_end(std::size_t offset) const {
    return is_id_start(at(offset)) ? identifier_end(offset) : offset;
  }

  // The token keeps the literal as written, with prefix, quotes, escapes and suffix; the checks
  // before this validate escapes but do not replace them.
  void push_literal(std::size_t start, std::size_t end) {
    push(TokenTree::literal(slice(start, end), span_at(start)));
    pos_ = end;
  }

  // `content_begin` is just after the opening quote; the literal starts at `pos_`.
  Result<void> lex_quoted(std::size_t content_begin, QuotedKind kind) {
    QuotedRules rules = rules_of(kind);
    // The end is looked for before the content is checked, so a literal that is both unterminated
    // and badly escaped is reported as unterminated.
    std::optional<std::size_t> end = quoted_end(content_begin, rules.quote);
    if (!end) return error_at(pos_, cat({"unterminated ", rules.noun}));
    HF_CHECK(check_quoted_content(content_begin, *end - 1, rules));
    push_literal(pos_, suffix_end(*end));
    return {};
  }

  Result<void> check_quoted_content(std::size_t begin, std::size_t end, const QuotedRules& rules) {
    std::size_t count = 0;
    std::size_t i = begin;
    while (i < end) {
      std::size_t char_start = i;
      char32_t c = at(i);
      i = after(i);
      if (c == '\\') {
        std::optional<char32_t> value;
        // `i` is passed by reference and comes back after the escape; `char_start` stays at the
        // backslash for the messages.
        HF_CHECK(check_escape(char_start, i, end, rules, value));
        if (!value) continue;  // a line continuation
        if (rules.nul_forbidden && *value == 0)
          return error_at(char_start, "null characters in C string literals are not supported");
        ++count;
        continue;
      }
      // This test precedes the general one for CR, so a CR in a character literal gets the message
      // about escaping.
      if (rules.single_char &&
          (c == static_cast<char32_t>(rules.quote) || c == '\n' || c == '\r' || c == '\t')) {
        const char* what = rules.ascii_only ? "byte" : "character";
        return error_at(char_start,
                        cat({what, " constant must be escaped: `", escaped_char(c), "`"}));
      }
      if (c == '\r')
        return error_at(char_start, "bare CR not allowed in string, use `\\r` instead");
      if (rules.ascii_only && c >= 0x80)
        return error_at(char_start,
                        cat({"non-ASCII character in ",
                             rules.single_char ? "byte literal" : "byte string literal"}));
      if (rules.nul_forbidden && c == 0)
        return error_at(char_start, "null characters in C string literals are not supported");
      ++count;
    }
    if (rules.single_char && count == 0) return error_at(begin, "empty character literal");
    if (rules.single_char && count > 1)
      return error_at(begin, "character literal may only contain one codepoint");
    return {};
  }

  // The escape whose `\` is at `start`; `i` is just after the `\` and ends after the
  // escape. `value` stays empty for a line continuation.
  Result<void> check_escape(std::size_t start, std::size_t& i, std::size_t end,
                            const QuotedRules& rules, std::optional<char32_t>& value) {
    if (i >= end) return error_at(start, "invalid trailing slash in literal");
    char32_t c = at(i);
    i = after(i);
    switch (c) {
      case 'n': value = '\n'; return {};
      case 'r': value = '\r'; return {};
      case 't': value = '\t'; return {};
      case '\\':
      case '\'':
      case '"': value = c; return {};
      case '0': value = 0; return {};
      case 'x': {
        char32_t v = 0;
        // Exactly two digits are read, so `"\x414"` is the escape `\x41` and the character `4`.
        // Adding one to `i` is enough because anything but an ASCII hex digit has returned before
        // that.
        for (int digit = 0; digit < 2; ++digit, ++i) {
          if (i >= end) return error_at(start, "numeric character escape is too short");
          int h = hex_value(at(i));
          if (h < 0)
            return error_at(start, cat({"invalid character in numeric character escape: `",
                                        escaped_char(at(i)), "`"}));
          v = v * 16 + static_cast<char32_t>(h);
        }
        // In character and ordinary string literals `\x` names a character and stops at 0x7F. In
        // byte literals and C strings it names a byte, so `\xFF` is accepted.
        if (!rules.ascii_only && !rules.nul_forbidden && v > 0x7F)
          return error_at(start, "out of range hex escape");
        value = v;
        return {};
      }
      case 'u': {
        if (rules.ascii_only) return error_at(start, "unicode escape in byte string");
        char32_t v = 0;
        HF_CHECK(check_unicode_escape(start, i, end, v));
        value = v;
        return {};
      }
      case '\n':
        // A backslash at a line end drops the newline and the blanks and line ends after it, and
        // leaves `value` empty so that no character is counted. In a character literal it falls
        // through to the unknown escape error.
        if (!rules.single_char) {
          while (i < end &&
                 (text_[i] == ' ' || text_[i] == '\t' || text_[i] == '\n' || text_[i] == '\r'))
            ++i;
          return {};
        }
        break;
      default: break;
    }
    return error_at(start, cat({"unknown character escape: `", escaped_char(c), "`"}));
  }

  // `\u{...}`: one to six hex digits (underscores allowed after the first) naming a
  // Unicode scalar value.
  Result<void> check_unicode_escape(std::size_t start, std::size_t& i, std::size_t end,
                                    char32_t& value) {
    // `value` is built up from what the caller passes, which must be zero. The tests against `end`
    // keep the scan from reading the closing quote as part of the escape.
    if (i >= end || at(i) != '{') return error_at(start, "incorrect unicode escape sequence");
    ++i;
    if (at(i) == '_' && i < end) return error_at(start, "invalid start of unicode escape: `_`");
    if (at(i) == '}' && i < end) return error_at(start, "empty unicode escape");
    int digits = 0;
    while (true) {
      if (i >= end) return error_at(start, "unterminated unicode escape");
      char32_t c = at(i);
      i = after(i);
      if (c == '}') break;
      if (c == '_') continue;
      int h = hex_value(c);
      if (h < 0)
        return error_at(start,
                        cat({"invalid character in unicode escape: `", escaped_char(c), "`"}));
      // The count is tested before the digit is added, so the value cannot exceed 0xFFFFFF and the
      // arithmetic cannot overflow. Underscores are skipped above and not counted.
      if (++digits > 6) return error_at(start, "overlong unicode escape");
      value = value * 16 + static_cast<char32_t>(h);
    }
    if (value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
      return error_at(start, "invalid unicode character escape");
    return {};
  }

  // `r_end` is just after the `r` of `r"`, `br"` or `cr"`.
  Result<void> lex_raw_string(std::size_t r_end, QuotedKind kind) {
    std::size_t start = pos_;
    std::size_t i = r_end;
    while (at(i) == '#') ++i;
    // The closing quote must be followed by this same number of `#`; zero is valid, for `r"a"`.
    std::size_t hashes = i - r_end;
    if (hashes > kMaxRawStringHashes)
      return error_at(start,
                      cat({"too many `#` symbols: raw strings may be delimited by up to 255 `#` "
                           "symbols, but found ",
                           hashes}));
    if (at(i) == kEnd) return error_at(start, "unterminated raw string");
    if (at(i) != '"')
      return error_at(start, cat({"found invalid character; only `#` is allowed in raw string "
                                  "delimitation: ",
                                  escaped_char(at(i))}));
    std::size_t content_begin = i + 1;
    std::size_t search = content_begin;
    while (true) {
      std::size_t quote = text_.find('"', search);
      if (quote == std::string_view::npos) return error_at(start, "unterminated raw string");
      // Counting stops at `hashes`, so any further `#` is left for the next token. In
      // `r##"a"#b"##` the quote after `a` has one `#` where two are needed; the search goes on
      // behind it and the quote after `b` closes the string.
      std::size_t closing = quote + 1;
      while (closing - quote - 1 < hashes && at(closing) == '#') ++closing;
      if (closing - quote - 1 == hashes) {
        HF_CHECK(check_raw_content(content_begin, quote, rules_of(kind)));
        push_literal(start, suffix_end(closing));
        return {};
      }
      search = quote + 1;
    }
  }

  // A backslash is an ordinary character in a raw string, so only the characters themselves are
  // checked.
  Result<void> check_raw_content(std::size_t begin, std::size_t end, const QuotedRules& rules) {
    for (std::size_t i = begin; i < end; i = after(i)) {
      char32_t c = at(i);
      if (c == '\r') return error_at(i, "bare CR not allowed in raw string");
      if (rules.ascii_only && c >= 0x80)
        return error_at(i, "non-ASCII character in raw byte string literal");
      if (rules.nul_forbidden && c == 0)
        return error_at(i, "null characters in C string literals are not supported");
    }
    return {};
  }

  // rustc's number scan: digits in the base, then for decimals a fraction (`1.` is a float
  // unless `.` or an identifier follows) and an exponent; then any suffix.
  Result<void> lex_number() {
    std::size_t start = pos_;
    // The first character is known to be a digit, which is why `has_digits` starts out true. Only
    // a base prefix can make it false, as in `0x` with nothing after it.
    std::size_t i = start + 1;
    int base = 10;
    bool has_digits = true;
    if (text_[start] == '0') {
      char32_t c = at(i);
      if (c == 'b' || c == 'o' || c == 'x') {
        base = c == 'b' ? 2 : c == 'o' ? 8 : 16;
        // Hex digits include `e`, so `0x1e5` is an integer. In `0b1e5` the scan stops at `e`, an
        // exponent follows, and the number is refused below as a binary float.
        i = after_digits(i + 1, base == 16, has_digits);
      } else {
        bool ignored;
        i = after_digits(i, false, ignored);
      }
    } else {
      bool ignored;
      i = after_digits(i, false, ignored);
    }
    bool is_float = false, empty_exponent = false;
    if (has_digits) {
      char32_t c = at(i);
      char32_t next = at(i + 1);
      // `1..2` stays a range and `1.max(2)` a method call, each with the integer `1` first; `1.5`
      // and `1.` followed by a space are floats.
      if (c == '.' && next != '.' && !is_id_start(next)) {
        is_float = true;
        ++i;
        if (is_ascii_digit(at(i))) {
          bool ignored;
          i = after_digits(i, false, ignored);
          if (at(i) == 'e' || at(i) == 'E') i = after_exponent(i + 1, empty_exponent);
        }
      } else if (c == 'e' || c == 'E') {
        is_float = true;
        i = after_exponent(i + 1, empty_exponent);
      }
    }
    // Marks where digits end and the suffix begins: `0b1u8` has its digits up to offset 3 and ends
    // at 6, so the digit check below does not run into `u8`.
    std::size_t digits_end = i;
    std::size_t end = suffix_end(i);

    // Errors are raised only now, after the whole number has been scanned. Missing digits come
    // first, then a float in another base, then an empty exponent.
    if (!has_digits) return error_at(start, "no valid digits found for number");
    if (is_float && base != 10) {
      const char* name = base == 16 ? "hexadecimal" : base == 8 ? "octal" : "binary";
      return error_at(start, cat({name, " float literal is not supported"}));
    }
    if (empty_exponent) return error_at(start, "expected at least one digit in exponent");
    if (base == 2 || base == 8) {
      // Starts behind the two-byte prefix. The scan let in nothing but decimal digits and
      // underscores, so in `0b102` the error points at the `2`.
      for (std::size_t d = start + 2; d < digits_end; ++d) {
        char c = text_[d];
        if (c != '_' && c - '0' >= base)
          return error_at(d, cat({"invalid digit for a base ", base, " literal"}));
      }
    }
    push_literal(start, end);
    return {};
  }

  // `i` is just after the `e`. A sign is optional, but a digit is not: `1e+` and `1e_` both set
  // `empty`, which lex_number reports.
  std::size_t after_exponent(std::size_t i, bool& empty) const {
    if (at(i) == '+' || at(i) == '-') ++i;
    bool has_digits;
    i = after_digits(i, false, has_digits);
    empty = !has_digits;
    return i;
  }

  std::string_view text_;
  // The byte offset of the next unread character. While a literal is scanned it stays at the
  // literal's start, where its span and errors are taken from; push_literal then moves it to the
  // end.
  std::size_t pos_;
  std::optional<Span> fixed_span_;
  ArenaVec<Frame> frames_;
  // One entry for each span made by span_at, in the order of the calls; a span with index n refers
  // to entry n - 1.
  ArenaVec<SourcePosition> positions_;
  // `scan_position_` is the position of this offset, so the two must change together.
  std::size_t scan_offset_ = 0;
  SourcePosition scan_position_{1, 0};
};

// What rustc does to a source file before lexing it: drops a byte order mark and turns
// CRLF line ends into LF (in a copy in the arena, when there are any).
std::string_view normalized(std::string_view text) {
  // The mark is dropped before anything is counted, so it takes up no column in positions.
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
  if (text.find("\r\n") == std::string_view::npos) return text;
  // The result can only be shorter than the input, so the input's size is enough.
  char* out = static_cast<char*>(current_arena().allocate(text.size()));
  std::size_t length = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Only a CR directly before an LF is dropped: CR CR LF becomes CR LF, and the remaining CR is
    // judged by the lexer, which allows it between tokens but not in strings or doc comments.
    if (!(text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')) out[length++] = text[i];
  }
  return {out, length};
}

Result<TokenStream> lex(std::string_view input, std::optional<Span> fixed_span,
                        ArenaVec<SourcePosition>* positions) {
  std::string_view text = normalized(input);
  // This has to precede the Lexer, the shebang probe included, since `at` and `after` trust the
  // lead byte of a character.
  std::size_t invalid = unicode::find_invalid_utf8(text);
  if (invalid != std::string_view::npos) {
    Span span = fixed_span ? *fixed_span : Span::call_site();
    // Everything before the first invalid byte is well-formed, so its characters can be counted.
    SourcePosition where = advanced(SourcePosition{1, 0}, text.substr(0, invalid));
    return Error::at(span, cat({to_string(where), ": invalid UTF-8"}));
  }
  Lexer lexer(text, Lexer::shebang_length(text), fixed_span);
  HF_TRY(TokenStream tokens, lexer.run());
  // The table is filled only after a successful run; on an error HF_TRY has already returned.
  if (positions) *positions = lexer.take_positions();
  return tokens;
}

}  // namespace

Result<LexedSource> lex_source(std::string_view text) {
  LexedSource out;
  HF_TRY(out.tokens, lex(text, std::nullopt, &out.positions));
  return out;
}

// For text that has no source of its own to point into: every token gets `span` and no table is
// kept. An error message still names the line and column within `text`.
Result<TokenStream> lex_with_span(std::string_view text, Span span) {
  return lex(text, span, nullptr);
}

std::optional<SourcePosition> position_of(const LexedSource& source, Span span) {
  // Indices start at 1, so 0 means no position. The span must come from this same source: an index
  // from another one that is small enough would give an unrelated position.
  if (span.location == 0 || span.location > source.positions.size()) return std::nullopt;
  return source.positions[span.location - 1];
}

std::string_view to_string(SourcePosition position) {
  return cat({position.line, ":", position.column});
}

namespace {

void append_position(TextBuilder& out, const LexedSource* source, Span span) {
  if (!source) return;
  // A span outside the table prints as `?`, so the line keeps its shape.
  std::optional<SourcePosition> position = position_of(*source, span);
  out.append({" @", position ? to_string(*position) : "?"});
}

void append_indent(TextBuilder& out, std::size_t depth) {
  for (std::size_t i = 0; i < depth; ++i) out.append("  ");
}

void append_dump_line(TextBuilder& out, std::size_t depth, const TokenTree& tree,
                      const LexedSource* source) {
  append_indent(out, depth);
  switch (tree.kind()) {
    case TokenKind::Group: out.append({"Group ", open_text(tree.delimiter())}); break;
    case TokenKind::Ident: out.append({tree.raw() ? "Ident r#" : "Ident ", tree.text()}); break;
    case TokenKind::Punct:
      out.append({"Punct ", tree.punct_char(), tree.joint() ? " Joint" : " Alone"});
      break;
    case TokenKind::Literal:
      out.append("Literal ");
      // Line ends within a literal are escaped so that each token stays on one line. Doubling the
      // backslash keeps a real newline apart from a written `\n`, which prints as `\\n`.
      for (char c : tree.text()) {
        if (c == '\\')
          out.append("\\\\");
        else if (c == '\n')
          out.append("\\n");
        else if (c == '\r')
          out.append("\\r");
        else
          out.append(c);
      }
      break;
  }
  append_position(out, source, tree.span());
  out.append('\n');
}

// Iterative, so that no nesting depth can exhaust the stack.
std::string_view dump(TokenSpan tokens, const LexedSource* source) {
  // `next` is the index of the tree to print when work on this level goes on. For `f(a)` the dump
  // is an Ident line, a Group line, the indented Ident `a` and an End line level with the Group
  // line.
  struct Level {
    const TokenSpan* stream;
    std::size_t next;
    const TokenTree* group;  // whose contents this level is; null at the top
  };
  TextBuilder out;
  ArenaVec<Level> levels{{&tokens, 0, nullptr}};
  while (!levels.empty()) {
    Level& level = levels.back();
    std::size_t depth = levels.size() - 1;
    if (level.next == level.stream->size()) {
      if (level.group) {
        // The End line belongs to the parent's depth. A level with a group lies above the top
        // level, so `depth` is at least 1 here.
        append_indent(out, depth - 1);
        out.append({"End ", close_text(level.group->delimiter())});
        append_position(out, source, level.group->span_close());
        out.append('\n');
      }
      levels.pop_back();
      continue;
    }
    // `next` moves on before the contents are entered, so the parent resumes after the group.
    // `level` must not be used once a new level is pushed, as the array may move; `tree` refers to
    // the token stream and stays valid.
    const TokenTree& tree = (*level.stream)[level.next++];
    append_dump_line(out, depth, tree, source);
    if (tree.is_group()) levels.push_back(Level{&tree.stream(), 0, &tree});
  }
  return out.view();
}

}  // namespace

std::string_view canonical_dump(TokenSpan tokens) { return dump(tokens, nullptr); }

std::string_view canonical_dump_with_positions(const LexedSource& source) {
  return dump(source.tokens, &source);
}

namespace {

// Template text is no source file, so its tokens carry the call-site span. The initializer below
// registers this function before main runs.
Result<TokenStream> lex_template(std::string_view text, const void*) {
  return lex_with_span(text, Span::call_site());
}

// A program linked with the test lexer lexes its templates with it.
[[maybe_unused]] const bool kLexesTemplates =
    (set_default_template_lexer(TemplateLexer{&lex_template, nullptr}), true);

}  // namespace

}  // namespace holdfast::syntax
