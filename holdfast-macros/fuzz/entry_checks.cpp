/*
 * Runs one macro entry on a pair of token streams and aborts on the first broken rule.
 * `expand_checked` is the spine: it encodes the streams to bytes, calls `holdfast_expand`, decodes
 * the answer back into tokens, and then parses those tokens again or compares them with the input.
 * The encoder and `Kept` number the input trees in the same preorder, so a number in the output
 * finds its tree without any table being passed along. `Kept` also records which trees were moved
 * out, so it and its `OutputDecoder` serve a single expansion. A failed check ends in `fail`,
 * which does not return, so later steps may rely on the earlier ones having held.
 */
#include "entry_checks.hpp"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string_view>
#include <utility>

#include "bridge/entry.hpp"
#include "bridge/wire.hpp"
#include "syntax/ast/items.hpp"
#include "syntax/limits.hpp"
#include "syntax/parse/attributes.hpp"
#include "syntax/parse/items.hpp"
#include "testing/lexer.hpp"
#include "testing/token_diff.hpp"
#include "token_bytes.hpp"

namespace holdfast::fuzz {

using namespace syntax;

namespace {

const char* entry_name(Entry entry) {
  switch (entry) {
    case Entry::Holdfast: return "#[holdfast]";
    case Entry::PinnedDrop: return "#[pinned_drop]";
    case Entry::Derive: return "derive";
  }
  return "?";
}

// Callers lean on `[[noreturn]]`: after `if (!x) fail(...)` they use `x` without another test. The
// abort is what libFuzzer counts as a crash, and the streams printed are the caller's own, not the
// renumbered copies in `Kept`.
[[noreturn]] void fail(Entry entry, const std::string& what, const EntryInput& input) {
  std::fprintf(stderr, "%s: %s\narguments: %s\nitem: %s\n", entry_name(entry), what.c_str(),
               std::string(to_string(input.args)).c_str(),
               std::string(to_string(input.item)).c_str());
  std::abort();
}

// ---- The input, as the shim encodes it ----------------------------------------------------

void put_u32(std::string& out, std::uint32_t value) {
  // Least significant byte first on any host, the order in which `OutputDecoder::u32` reads: 300
  // is written as 2C 01 00 00.
  for (int i = 0; i < 4; ++i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
}

void put_text(std::string& out, std::string_view text) {
  // The length counts bytes, not characters.
  put_u32(out, static_cast<std::uint32_t>(text.size()));
  out += text;
}

// The shim sends the delimiter's code, then the contents and an END; a tree's number is
// its place in this walk, which `Kept` repeats.
void put_stream(std::string& out, TokenSpan stream) {
  for (const TokenTree& t : stream) {
    switch (t.kind()) {
      case TokenKind::Group:
        out += '\1';
        out += static_cast<char>(t.delimiter());
        // The recursive call writes the END that closes this group, so an empty group is three
        // bytes: tag, delimiter code, 0.
        put_stream(out, t.stream());
        break;
      case TokenKind::Ident:
        out += '\2';
        out += t.raw() ? '\1' : '\0';
        put_text(out, t.text());
        break;
      case TokenKind::Punct:
        out += '\3';
        out += t.punct_char();
        out += t.joint() ? '\1' : '\0';
        break;
      case TokenKind::Literal:
        out += '\4';
        put_text(out, t.text());
        break;
    }
  }
  // Written for a top-level stream as well as for a group, so an empty argument stream still takes
  // one byte and the stream after it starts where the reader expects.
  out += '\0';
}

// The header is the version and the stream count, four bytes each. Two empty streams therefore
// encode to 4 + 4 + 1 + 1 = 10 bytes.
std::string encode_input(const syntax::ArenaVec<const TokenStream*>& streams) {
  std::string out;
  put_u32(out, bridge::kWireVersion);
  put_u32(out, static_cast<std::uint32_t>(streams.size()));
  for (const TokenStream* s : streams) put_stream(out, *s);
  return out;
}

// ---- The kept input trees -----------------------------------------------------------------

// The shim keeps each input tree by its preorder number; its spans are what the output's
// span numbers name. Here the kept trees carry those numbers as their spans: tree k's own
// span is 1 + 3k, a group's delimiters 2 + 3k and 3 + 3k, a leaf's three numbers all its
// own span.
class Kept {
 public:
  explicit Kept(const syntax::ArenaVec<const TokenStream*>& streams) {
    for (const TokenStream* s : streams) streams_.push_back(respan(*s));
    // `trees_` points into `streams_`, so the streams are all in place before indexing starts and
    // must not change afterwards.
    for (TokenSpan s : streams_) index(s);
    moved_.assign(trees_.size(), false);
  }

  const syntax::ArenaVec<TokenStream>& streams() const { return streams_; }
  std::size_t size() const { return trees_.size(); }
  // The tree, or null when it does not exist or was moved out.
  const TokenTree* get(std::uint32_t k) const {
    // The range test comes first because `moved_[k]` has no check of its own.
    return k < trees_.size() && !moved_[k] ? trees_[k] : nullptr;
  }
  // Tells a tree that was moved out from a number that never existed; `get` answers null to both.
  bool moved(std::uint32_t k) const { return k < trees_.size() && moved_[k]; }
  // The caller must have had a tree from `get(k)`, since `k` is not checked here. Only this number
  // is marked; trees inside a moved group keep their own flags.
  void move(std::uint32_t k) { moved_[k] = true; }

 private:
  TokenStream respan(TokenSpan stream) {
    TokenStream out;
    for (const TokenTree& t : stream) {
      // The number is taken before the recursion into a group, so a parent comes before its
      // contents, and `next_` runs on from one stream to the next. For `(a) b` the group is tree 0
      // with spans 1, 2 and 3, `a` is tree 1 with span 4, and `b` is tree 2 with span 7.
      const std::uint32_t k = next_++;
      const Span own = Span::from_index(1 + 3 * k);
      switch (t.kind()) {
        case TokenKind::Group: {
          TokenStream inner = respan(t.stream());
          out.push_back(TokenTree::group(t.delimiter(), std::move(inner), own,
                                         Span::from_index(2 + 3 * k), Span::from_index(3 + 3 * k)));
          break;
        }
        case TokenKind::Ident: out.push_back(TokenTree::ident(t.text(), own, t.raw())); break;
        case TokenKind::Punct:
          out.push_back(TokenTree::punct(t.punct_char(), t.spacing(), own));
          break;
        case TokenKind::Literal: out.push_back(TokenTree::literal(t.text(), own)); break;
      }
    }
    return out;
  }

  // Walks in the same preorder as `respan`, which is what makes `trees_[k]` the tree whose spans
  // were made from `k`. A change to one walk needs the same change in the other.
  void index(TokenSpan stream) {
    for (const TokenTree& t : stream) {
      trees_.push_back(&t);
      if (t.is_group()) index(t.stream());
    }
  }

  std::uint32_t next_ = 0;
  syntax::ArenaVec<TokenStream> streams_;
  std::vector<const TokenTree*> trees_;
  std::vector<bool> moved_;
};

// ---- What `proc_macro` accepts --------------------------------------------------------------

bool valid_utf8(std::string_view s) {
  std::size_t i = 0;
  while (i < s.size()) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    // `n` is how many continuation bytes the lead byte announces, and `cp` gathers the code point.
    // C3 A9 gives n = 1 and cp = (3 << 6) | 0x29 = 0xE9.
    std::size_t n = 0;
    std::uint32_t cp = 0;
    if (c < 0x80) {
      ++i;
      continue;
    } else if ((c & 0xE0) == 0xC0) {
      n = 1, cp = c & 0x1F;
    } else if ((c & 0xF0) == 0xE0) {
      n = 2, cp = c & 0x0F;
    } else if ((c & 0xF8) == 0xF0) {
      n = 3, cp = c & 0x07;
    } else {
      return false;
    }
    // What is left includes the lead byte, so it must exceed `n`; a lone C3 at the end has 1 <= 1
    // and is refused before the loop could read past the text.
    if (s.size() - i <= n) return false;
    for (std::size_t j = 1; j <= n; ++j) {
      const unsigned char d = static_cast<unsigned char>(s[i + j]);
      if ((d & 0xC0) != 0x80) return false;
      cp = (cp << 6) | (d & 0x3F);
    }
    // The smallest code point that needs each length, indexed by `n`. It refuses overlong forms:
    // C0 80 decodes to 0, below 0x80. Entry 0 goes unused because ASCII bytes have already been
    // skipped.
    const std::uint32_t min[] = {0, 0x80, 0x800, 0x10000};
    // Surrogates and values above the Unicode range have a well-formed bit pattern but are not
    // UTF-8. F4 90 80 80, for instance, decodes to 0x110000.
    if (cp < min[n] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
    i += n + 1;
  }
  return true;
}

// Gives the single non-group token that `text` spells exactly, or nothing when it does not lex or
// holds zero or several tokens.
std::optional<TokenTree> lone_token(std::string_view text) {
  Result<LexedSource> lexed = lex_source(text);
  if (!lexed.ok() || lexed.value().tokens.size() != 1) return std::nullopt;
  TokenTree& t = lexed.value().tokens[0];
  // Comparing the token's spelling with the whole text catches anything the lexer passed over,
  // such as a space around the token.
  if (t.is_group() || (t.is_literal() ? t.text() : t.to_string()) != text) return std::nullopt;
  return std::move(t);
}

// `Ident::new` and `Ident::new_raw` panic on anything else; `$crate` the shim rebuilds.
bool valid_ident(std::string_view text, bool raw) {
  if (!raw && text == "$crate") return true;
  std::optional<TokenTree> t = lone_token(text);
  // Rawness travels in the record's flag, so the text itself must not lex as a raw identifier.
  if (!t || !t->is_ident() || t->raw()) return false;
  // Rust has no raw form for a few names, `self` and `crate` among them, so this question matters
  // only when the flag is set.
  return !raw || can_be_raw(text);
}

// `str::parse::<Literal>`: one literal, or a minus and a number literal.
bool valid_literal(std::string_view text) {
  std::string_view body = text;
  if (!body.empty() && body[0] == '-') body.remove_prefix(1);
  std::optional<TokenTree> t = lone_token(body);
  if (!t || !t->is_literal()) return false;
  // Equal sizes mean no minus was removed, and then any literal will do. After a minus the literal
  // must start with a digit: `-1` passes and `-"a"` does not. `body` is not empty here, as
  // `lone_token` found a token in it.
  return body.size() == text.size() || (body[0] >= '0' && body[0] <= '9');
}

// The quote is in the set because `proc_macro` passes a lifetime as a joint `'` followed by an
// identifier.
constexpr std::string_view kPunctChars = "=<>!~+-*/%^&|@.,;:#$?'";

// ---- The output, as the shim decodes it ---------------------------------------------------

class OutputDecoder {
 public:
  // Keeps a view of the bytes and a reference to `kept`, so both must outlive the decoder.
  OutputDecoder(std::string_view bytes, Kept& kept) : bytes_(bytes), kept_(kept) {}

  // The decoded stream, or the reason the shim would panic.
  std::optional<TokenStream> decode(std::string& why) {
    // Set before the first read, since each reader reports its failure through this pointer.
    why_ = &why;
    std::uint32_t version = 0;
    if (!u32(version)) return std::nullopt;
    if (version != bridge::kWireVersion) return bad("version " + std::to_string(version));
    struct Open {
      Delimiter delimiter;
      Span span;
      TokenStream contents;
    };
    std::vector<Open> open;
    TokenStream top;
    // Called afresh for each append, because the innermost open group changes as GROUP and END
    // records are read and `open` may reallocate as it grows.
    auto current = [&]() -> TokenStream& { return open.empty() ? top : open.back().contents; };
    while (pos_ < bytes_.size()) {
      // Saved for the message about an unknown tag, as reading the tag moves `pos_` on.
      const std::size_t at = pos_;
      std::uint8_t tag = 0;
      // The result can be ignored: the loop condition has just shown that a byte is left.
      u8(tag);
      switch (tag) {
        case 0: {  // END
          // The top-level output stops where the buffer does, unlike an encoded input stream, so
          // an END is valid only while a group is open.
          if (open.empty()) return bad("`END` outside any group");
          // The group leaves the stack before `current()` is called, so it is appended to its
          // parent and not to its own contents.
          Open g = std::move(open.back());
          open.pop_back();
          current().push_back(TokenTree::group(g.delimiter, std::move(g.contents), g.span));
          break;
        }
        case 1: {  // GROUP
          std::uint8_t d = 0;
          Span span;
          if (!u8(d)) return std::nullopt;
          // Checked here because the number is cast to `Delimiter` below.
          if (d > 3) return bad("unknown delimiter " + std::to_string(d));
          if (!read_span(span)) return std::nullopt;
          open.push_back(Open{static_cast<Delimiter>(d), span, {}});
          break;
        }
        case 2: {  // IDENT
          bool raw = false;
          Span span;
          std::string_view text;
          // `||` runs left to right, so this is also the order of the fields in the record. The
          // reader that fails has already stored the reason.
          if (!flag(raw) || !read_span(span) || !read_text(text)) return std::nullopt;
          if (!valid_ident(text, raw)) {
            return bad("`Ident::new" + std::string(raw ? "_raw" : "") + "` refuses `" +
                       std::string(text) + "`");
          }
          current().push_back(TokenTree::ident(std::string(text), span, raw));
          break;
        }
        case 3: {  // PUNCT
          std::uint8_t ch = 0;
          bool joint = false;
          Span span;
          if (!u8(ch) || !flag(joint) || !read_span(span)) return std::nullopt;
          if (ch == 0 || kPunctChars.find(static_cast<char>(ch)) == std::string_view::npos) {
            return bad("`Punct::new` refuses character " + std::to_string(ch));
          }
          current().push_back(TokenTree::punct(static_cast<char>(ch),
                                               joint ? Spacing::Joint : Spacing::Alone, span));
          break;
        }
        case 4: {  // LITERAL
          Span span;
          std::string_view text;
          if (!read_span(span) || !read_text(text)) return std::nullopt;
          if (!valid_literal(text)) return bad("`" + std::string(text) + "` is not a literal");
          current().push_back(TokenTree::literal(std::string(text), span));
          break;
        }
        case 5:    // COPY_INPUT
        case 6: {  // MOVE_INPUT
          std::uint32_t k = 0;
          if (!u32(k)) return std::nullopt;
          // Null stands for both an unknown and an already moved tree, and `kept` has stored which
          // of the two it was.
          const TokenTree* tree = kept(k);
          if (tree == nullptr) return std::nullopt;
          current().push_back(*tree);
          // The tree is appended in both cases, contents included. A move also retires its number,
          // for later records and for the span lookups in `numbered`.
          if (tag == 6) kept_.move(k);
          break;
        }
        case 7: {  // SOURCE_RUN
          std::string_view text;
          if (!read_text(text)) return std::nullopt;
          // A run can yield several trees, all with the call-site span, and they join whichever
          // group is open.
          Result<TokenStream> run = lex_with_span(text, Span::call_site());
          if (!run.ok()) return bad("source-text run `" + std::string(text) + "` does not lex");
          for (TokenTree& t : run.value()) current().push_back(std::move(t));
          break;
        }
        default:
          return bad("unknown record tag " + std::to_string(tag) + " at " + std::to_string(at));
      }
    }
    if (!open.empty()) return bad("unclosed group at the end of the output");
    return top;
  }

 private:
  // Returning `nullopt` lets `decode` write `return bad(...)`; the readers that return `bool` call
  // it and then return false themselves.
  std::nullopt_t bad(const std::string& why) {
    *why_ = why;
    return std::nullopt;
  }

  bool take(std::size_t n, std::string_view& out) {
    // Subtracting keeps a huge length from wrapping round, as `pos_ + n` could; `pos_` never
    // passes the size, so the difference is not negative.
    if (bytes_.size() - pos_ < n) {
      bad("output buffer ends in the middle of a record");
      return false;
    }
    out = bytes_.substr(pos_, n);
    pos_ += n;
    return true;
  }
  bool u8(std::uint8_t& v) {
    std::string_view b;
    if (!take(1, b)) return false;
    v = static_cast<std::uint8_t>(b[0]);
    return true;
  }
  bool u32(std::uint32_t& v) {
    std::string_view b;
    if (!take(4, b)) return false;
    v = 0;
    // The cast to an unsigned byte comes first, or a `char` of 0x80 and up could be sign-extended
    // and set the higher bits of the result.
    for (int i = 0; i < 4; ++i) v |= std::uint32_t{static_cast<std::uint8_t>(b[i])} << (8 * i);
    return true;
  }
  bool flag(bool& v) {
    std::uint8_t b = 0;
    if (!u8(b)) return false;
    if (b > 1) {
      bad("flag byte is neither 0 nor 1");
      return false;
    }
    v = b == 1;
    return true;
  }
  bool read_text(std::string_view& text) {
    std::uint32_t n = 0;
    // The text is a view into the output buffer, so a caller that keeps it has to copy it.
    if (!u32(n) || !take(n, text)) return false;
    if (!valid_utf8(text)) {
      bad("token text is not UTF-8");
      return false;
    }
    return true;
  }

  // `Kept::get` with a reason attached, for tree references and span numbers alike.
  const TokenTree* kept(std::uint32_t k) {
    const TokenTree* tree = kept_.get(k);
    if (tree == nullptr) {
      bad(kept_.moved(k) ? "input tree " + std::to_string(k) + " used after its last use"
                         : "reference to input tree " + std::to_string(k) + " of " +
                               std::to_string(kept_.size()));
    }
    return tree;
  }

  // The span a number names, as the kept tree's own number (a leaf's three numbers are one
  // span); the shim reads it from the kept tree.
  bool numbered(std::uint32_t n, std::uint32_t& out) {
    // These two values name no input tree and pass through unchanged.
    if (n == 0 || n == Span::kMixedSite) {
      out = n;
      return true;
    }
    // Undoes the numbering in `Kept`: 7, 8 and 9 all give tree 2.
    const std::uint32_t k = (n - 1) / 3;
    const TokenTree* tree = kept(k);
    if (tree == nullptr) return false;
    // A group keeps the number it was given, so its delimiters stay distinct. A leaf has one span,
    // so 8 on leaf 2 becomes 7, the number its kept copy carries.
    out = tree->is_group() ? n : 1 + 3 * k;
    return true;
  }

  // The shim reuses the last pair's span without looking at the trees again.
  bool read_span(Span& span) {
    std::uint32_t location = 0, resolution = 0;
    if (!u32(location) || !u32(resolution)) return false;
    // The key is the pair as sent, before `numbered` changes it. A repeat is accepted even if its
    // tree has since been moved: (7, 7), a move of tree 2, then (7, 7) again decodes, but with
    // another pair read in between the second (7, 7) is refused.
    if (last_ && last_->first.location == location && last_->first.resolution == resolution) {
      span = last_->second;
      return true;
    }
    std::uint32_t l = 0, r = 0;
    if (!numbered(location, l) || !numbered(resolution, r)) return false;
    span = Span{l, r};
    last_ = std::make_pair(Span{location, resolution}, span);
    return true;
  }

  std::string_view bytes_;
  std::size_t pos_ = 0;
  Kept& kept_;
  std::string* why_ = nullptr;
  std::optional<std::pair<Span, Span>> last_;
};

// ---- Checks on the decoded output -------------------------------------------------------

bool is_text(const TokenTree& t, std::string_view text) {
  return !t.is_group() && !t.is_literal() && t.text() == text;
}

// `::core::compile_error!{ "message" }` at `out[i]`, as Error::to_compile_error writes it.
bool is_compile_error(TokenSpan out, std::size_t i) {
  static constexpr std::string_view kPath[] = {":", ":", "core", ":", ":", "compile_error", "!"};
  // `i` must not be beyond the end, or the subtraction would wrap; the caller's loop condition
  // sees to that.
  if (out.size() - i < std::size(kPath) + 1) return false;
  for (std::size_t j = 0; j < std::size(kPath); ++j) {
    if (!is_text(out[i + j], kPath[j])) return false;
  }
  return out[i + std::size(kPath)].is_group(Delimiter::Brace);
}
// The seven tokens of `kPath` and the message group. It is both the step from one error to the
// next and, less one, the offset of the group, so it has to follow any change to `kPath`.
constexpr std::size_t kCompileErrorTokens = 8;

// The expansion nests the user's tokens a level or two deeper than they came (the
// `#[pinned_drop]` body moves into an inner function): an input near the nesting limit has
// an expansion this parser refuses as too deep, which the compiler, without that limit,
// takes. That refusal is not a fault of the expansion.
bool too_deep_to_parse_again(const Result<Syntax>& parsed) {
  // `error()` is read only after `ok()` has been ruled out, and only the first message decides.
  return !parsed.ok() && !parsed.error().messages().empty() &&
         parsed.error().messages().front().text == syntax::nesting_limit_message();
}

// Whether `tokens` are one item, and (in `kind`, unless it is too deep to tell) which.
bool parses_as_one_item(TokenSpan tokens, SyntaxKind* kind = nullptr) {
  Parser p(tokens);
  Result<Syntax> item = parse_item(p);
  // Leaves `*kind` untouched, so a caller sets it beforehand to the kind it would accept.
  if (too_deep_to_parse_again(item)) return true;
  // Tokens left after the item mean that there is more than one item, or something that is not an
  // item at all.
  if (!item.ok() || !p.at_end()) return false;
  if (kind != nullptr) *kind = ast::Item(item.value()).inner_kind();
  return true;
}

bool parses_as_items(TokenSpan tokens) {
  Parser p(tokens);
  Result<Syntax> file = parse_file(p);
  return too_deep_to_parse_again(file) || (file.ok() && p.at_end());
}

// The compile errors that open the output; each must carry a message. Returns how many.
std::size_t check_compile_errors(Entry entry, TokenSpan out, const EntryInput& input) {
  std::size_t i = 0, count = 0;
  while (i < out.size() && is_compile_error(out, i)) {
    TokenSpan message = out[i + kCompileErrorTokens - 1].stream();
    // `""` is two bytes long, so three is the least for a message that is not empty, such as
    // `"x"`.
    if (message.size() != 1 || !message[0].is_literal() || message[0].text().size() < 3 ||
        message[0].text().front() != '"') {
      fail(entry, "a compile error without a message: " + std::string(to_string(out)), input);
    }
    i += kCompileErrorTokens;
    ++count;
  }
  // No errors means an ordinary expansion, which `expand_checked` judges by the rules of its
  // entry.
  if (count == 0) return 0;
  const TokenStream rest(out.begin() + static_cast<std::ptrdiff_t>(i), out.end());
  // Only `#[pinned_drop]` leaves something beside its errors: a placeholder impl.
  SyntaxKind kind = SyntaxKind::Impl;
  // For the other two entries, anything left over is a failure. For `#[pinned_drop]` the rest must
  // be a single impl; `kind` starts as `Impl` so that a rest too deep to parse is let through.
  if (!rest.empty() && (entry != Entry::PinnedDrop || !parses_as_one_item(rest, &kind) ||
                        kind != SyntaxKind::Impl)) {
    fail(entry, "compile errors with more output: " + std::string(to_string(out)), input);
  }
  if (!parses_as_items(out))
    fail(entry, "compile errors that do not parse: " + std::string(to_string(out)), input);
  return count;
}

bool same(TokenSpan a, TokenSpan b) { return !testing::first_difference(a, b).has_value(); }

// The half-open range from `begin` to `end`, which must lie within `s`; nothing is checked here.
TokenStream slice(TokenSpan s, std::size_t begin, std::size_t end) {
  return TokenStream(s.begin() + static_cast<std::ptrdiff_t>(begin),
                     s.begin() + static_cast<std::ptrdiff_t>(end));
}

// `#[holdfast(args)] item` becomes the item's attributes, `#[derive(path::__private::
// __HoldfastInternalDerive)]`, `#[pin(__private(args))]` and the rest of the item, every
// input token as it came (spans included). Returns the derive's input: the output without
// the derive attribute, which the compiler takes off before it calls the derive.
TokenStream check_attribute_output(TokenSpan out, TokenSpan args, TokenSpan item,
                                   const EntryInput& input) {
  const Entry entry = Entry::Holdfast;
  Parser p(item);
  Result<SyntaxList> attrs = parse_outer_attributes(p);
  if (!attrs.ok()) fail(entry, "accepted an item whose attributes do not parse", input);
  // Counts the top-level tokens of the leading attributes, and so gives the index where the two
  // new ones begin.
  const std::size_t k = print(attrs.value()).size();
  // Each added attribute is a `#` and a bracket group. For `#[a] struct S;` the item has 5 tokens
  // and k = 2, so the output has 9: `derive` at 2, `pin` at 4, the rest from 6. This has to come
  // before the slices and indexing below, which rely on that size.
  if (out.size() != item.size() + 4)
    fail(entry, "output is not the item and two attributes: " + std::string(to_string(out)), input);
  if (!same(slice(item, 0, k), slice(out, 0, k)) ||
      !same(slice(item, k, item.size()), slice(out, k + 4, out.size()))) {
    fail(entry, "the item is not re-emitted as it came: " + std::string(to_string(out)), input);
  }
  // `at` is the index of the `#`. The result is a view into `out`, holding what stands between the
  // attribute's parentheses.
  auto attribute = [&](std::size_t at, std::string_view name) -> TokenSpan {
    if (!out[at].is_punct('#') || !out[at + 1].is_group(Delimiter::Bracket)) {
      fail(entry,
           "no attribute where `#[" + std::string(name) +
               "]` should be: " + std::string(to_string(out)),
           input);
    }
    TokenSpan body = out[at + 1].stream();
    if (body.size() != 2 || !body[0].is_ident(name) || !body[1].is_group(Delimiter::Parenthesis)) {
      fail(entry,
           "not a `#[" + std::string(name) + "(...)]` attribute: " + std::string(to_string(out)),
           input);
    }
    return body[1].stream();
  };
  TokenSpan derived = attribute(k, "derive");
  static constexpr std::string_view kTail[] = {":", ":", "__private",
                                               ":", ":", "__HoldfastInternalDerive"};
  // Strictly more tokens than the tail, so some path must come before it. The loop also tests
  // `tail` first, so a shorter stream is never indexed.
  bool tail = derived.size() > std::size(kTail);
  for (std::size_t j = 0; tail && j < std::size(kTail); ++j) {
    // Matched from the end, which leaves the leading part of the path free to vary.
    tail = is_text(derived[derived.size() - std::size(kTail) + j], kTail[j]);
  }
  if (!tail)
    fail(entry, "the derive attribute names another derive: " + std::string(to_string(out)), input);
  TokenSpan pin = attribute(k + 2, "pin");
  // `args` are the kept streams' tokens, which carry the preorder spans, so they are comparable
  // with what was decoded.
  if (pin.size() != 2 || !pin[0].is_ident("__private") ||
      !pin[1].is_group(Delimiter::Parenthesis) || !same(args, pin[1].stream())) {
    fail(entry, "the arguments are not in `#[pin(__private(...))]`: " + std::string(to_string(out)),
         input);
  }
  TokenStream derive_input(out.begin(), out.end());
  // Only the two tokens of `#[derive(...)]` go; `#[pin(__private(...))]` stays in the derive's
  // input.
  derive_input.erase(derive_input.begin() + static_cast<std::ptrdiff_t>(k),
                     derive_input.begin() + static_cast<std::ptrdiff_t>(k + 2));
  return derive_input;
}

}  // namespace

EntryInput split_entry_input(Entry entry, const std::uint8_t* data, std::size_t size) {
  EntryInput input;
  const std::uint8_t* end = data + size;
  // Only the first separator counts, and for the derive that byte has no special meaning.
  const std::uint8_t* split = entry == Entry::Derive ? end : std::find(data, end, kArgumentsEnd);
  if (split == end) {
    input.item = decode_tokens(data, size);
  } else {
    input.args = decode_tokens(data, static_cast<std::size_t>(split - data));
    // Both sides may be empty. Five bytes with the separator at index 2 give two bytes to each
    // stream.
    input.item = decode_tokens(split + 1, static_cast<std::size_t>(end - split - 1));
  }
  return input;
}

std::string entry_input_bytes(Entry entry, TokenSpan args, TokenSpan item) {
  if (entry == Entry::Derive) return encode_tokens(item);
  // The separator is written even when the arguments are empty, so `split_entry_input` always
  // finds one to split at.
  return encode_tokens(args) + static_cast<char>(kArgumentsEnd) + encode_tokens(item);
}

Expansion expand_checked(Entry entry, const EntryInput& input) {
  syntax::ArenaVec<const TokenStream*> streams;
  // The arguments go first, so their trees take the lowest numbers. The derive has a single
  // stream.
  if (entry != Entry::Derive) streams.push_back(&input.args);
  streams.push_back(&input.item);
  const std::string bytes = encode_input(streams);
  // Built from the same list as `bytes`, so the numbers on both sides agree.
  Kept kept(streams);

  HoldfastOutput raw{nullptr, 0, nullptr};
  const int status = holdfast_expand(static_cast<std::uint32_t>(entry),
                                     reinterpret_cast<const std::uint8_t*>(bytes.data()),
                                     bytes.size(), nullptr, &raw);
  // Copied before the buffer is released, because `raw.data` must not be read after that call. The
  // status can then be judged at leisure, as the message for an internal error is in the copy.
  const std::string output(reinterpret_cast<const char*>(raw.data), raw.length);
  holdfast_free_output(raw.owner);
  if (status == kHoldfastInternalError) fail(entry, "internal error: " + output, input);
  if (status != kHoldfastOk) fail(entry, "unknown status " + std::to_string(status), input);

  std::string why;
  std::optional<TokenStream> decoded = OutputDecoder(output, kept).decode(why);
  if (!decoded) fail(entry, "the shim would panic: " + why, input);

  Expansion expansion;
  expansion.output = std::move(*decoded);
  TokenSpan out = expansion.output;
  // The checks compare with the kept streams, whose spans match the decoded ones. For the derive,
  // front and back are the same stream, and `args` goes unused.
  TokenSpan args = kept.streams().front();
  TokenSpan item = kept.streams().back();
  expansion.failed = check_compile_errors(entry, out, input) > 0;
  // Leaves `derive_input` empty, so callers test `failed` before they use it.
  if (expansion.failed) return expansion;
  // The compiler hands a macro only items it parsed; an item that does not parse still
  // must not crash the core, but its expansion need not parse either.
  const bool item_parses = parses_as_one_item(item);
  switch (entry) {
    case Entry::Holdfast:
      // Runs whether or not the item parses: the tokens must come back unchanged either way.
      expansion.derive_input = check_attribute_output(out, args, item, input);
      if (item_parses && !parses_as_one_item(out)) {
        fail(entry, "the output does not parse as one item: " + std::string(to_string(out)), input);
      }
      break;
    case Entry::PinnedDrop: {
      // Set to the accepted kind because `parses_as_one_item` leaves it alone when the output is
      // too deep to parse.
      SyntaxKind kind = SyntaxKind::Impl;
      if (item_parses && (!parses_as_one_item(out, &kind) || kind != SyntaxKind::Impl)) {
        fail(entry, "the output does not parse as one impl: " + std::string(to_string(out)), input);
      }
      break;
    }
    case Entry::Derive:
      if (item_parses && !parses_as_items(out)) {
        fail(entry, "the output does not parse as items: " + std::string(to_string(out)), input);
      }
      break;
  }
  return expansion;
}

void check_entry(Entry entry, const EntryInput& input) {
  Expansion expansion = expand_checked(entry, input);
  if (entry == Entry::Holdfast && !expansion.failed) {
    // The second run numbers these tokens anew, so the spans left from the first do not matter.
    // Its result is dropped; it is made for its checks.
    expand_checked(Entry::Derive, EntryInput{{}, std::move(expansion.derive_input)});
  }
}

}  // namespace holdfast::fuzz
