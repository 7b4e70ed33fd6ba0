#include "bridge/wire.hpp"

#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <new>
#include <utility>

#include "syntax/internal_error.hpp"
#include "syntax/limits.hpp"
#include "syntax/quote.hpp"
#include "syntax/text.hpp"

// The macro is built at -Og (see cxxflags.txt), which leaves even one-line functions as
// calls. The encoder's per-byte and per-token helpers run for every token of every
// expansion, so they are inlined by force: a derive and its encoding take 11% less time,
// for 2 KB more code and no more compile time.
#if defined(_MSC_VER) && !defined(__clang__)
#define HF_INLINE_HOT __forceinline
#else
#define HF_INLINE_HOT inline __attribute__((always_inline))
#endif

namespace holdfast::bridge {

using syntax::cat;
using syntax::Delimiter;
using syntax::Error;
using syntax::Result;
using syntax::Spacing;
using syntax::Span;
using syntax::TextBuilder;
using syntax::TokenSpan;
using syntax::TokenStream;
using syntax::TokenTree;

namespace {

// The Rust side gives input tree k the span numbers 1 + 3k, 2 + 3k and 3 + 3k; the last
// tree number must leave them inside 32 bits.
constexpr std::uint32_t kMaxTrees = (0xFFFFFFFFu - 3) / 3;

// Bytes written by a trusted side can still be cut short or corrupted by a bug; every read
// is checked so that such a bug is an internal error, not a crash.
class Reader {
 public:
  explicit Reader(std::string_view bytes) : bytes_(bytes) {}

  bool at_end() const { return position_ == bytes_.size(); }
  std::size_t position() const { return position_; }

  std::uint8_t u8() {
    need(1);
    return static_cast<std::uint8_t>(bytes_[position_++]);
  }

  std::uint32_t u32() {
    need(4);
    std::uint32_t value = 0;
    for (int i = 0; i < 4; ++i) {
      value |= std::uint32_t{static_cast<std::uint8_t>(bytes_[position_ + i])} << (8 * i);
    }
    position_ += 4;
    return value;
  }

  std::string_view text() {
    std::uint32_t length = u32();
    need(length);
    std::string_view text = bytes_.substr(position_, length);
    position_ += length;
    return text;
  }

  Span span() {
    std::uint32_t location = u32();
    std::uint32_t resolution = u32();
    return Span{location, resolution};
  }

 private:
  void need(std::size_t count) const {
    if (bytes_.size() - position_ < count) {
      internal_error("token buffer ends in the middle of a record");
    }
  }

  std::string_view bytes_;
  std::size_t position_ = 0;
};

// Writes into a buffer it grows by doubling, each record with a few stores.
class Writer {
 public:
  Writer() = default;
  Writer(const Writer&) = delete;
  Writer& operator=(const Writer&) = delete;
  ~Writer() { std::free(bytes_); }

  HF_INLINE_HOT void u8(std::uint8_t value) { *room(1) = static_cast<char>(value); }
  HF_INLINE_HOT void tag(Tag tag) { u8(static_cast<std::uint8_t>(tag)); }

  HF_INLINE_HOT void u32(std::uint32_t value) { put_u32(room(4), value); }

  void text(std::string_view text) {
    if (text.size() > 0xFFFFFFFFu) internal_error("token text too long");
    u32(static_cast<std::uint32_t>(text.size()));
    bytes(text);
  }

  HF_INLINE_HOT void span(Span span) {
    char* at = room(8);
    put_u32(at, span.location);
    put_u32(at + 4, span.resolution);
  }

  // Raw bytes, without a length: the inside of a record whose length is patched later.
  HF_INLINE_HOT void bytes(std::string_view text) {
    if (!text.empty()) std::memcpy(room(text.size()), text.data(), text.size());
  }
  void patch_u32(std::size_t position, std::uint32_t value) { put_u32(&bytes_[position], value); }
  void patch_u8(std::size_t position, std::uint8_t value) {
    bytes_[position] = static_cast<char>(value);
  }

  std::size_t size() const { return size_; }
  void reserve(std::size_t n) {
    if (n > capacity_) grow_to(n);
  }
  void truncate(std::size_t size) { size_ = size; }
  OutputBytes take() {
    OutputBytes taken(bytes_, size_);
    bytes_ = nullptr;
    capacity_ = size_ = 0;
    return taken;
  }

 private:
  static HF_INLINE_HOT void put_u32(char* at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) at[i] = static_cast<char>(value >> (8 * i));
  }
  HF_INLINE_HOT char* room(std::size_t n) {
    if (capacity_ - size_ < n) grow_to(size_ + n > 2 * capacity_ ? size_ + n : 2 * capacity_);
    char* at = bytes_ + size_;
    size_ += n;
    return at;
  }

  void grow_to(std::size_t capacity) {
    void* grown = std::realloc(bytes_, capacity);
    if (!grown) throw std::bad_alloc();
    bytes_ = static_cast<char*>(grown);
    capacity_ = capacity;
  }

  char* bytes_ = nullptr;  // `capacity_` bytes, of which `size_` are written
  std::size_t capacity_ = 0;
  std::size_t size_ = 0;
};

void check_version(std::uint32_t version) {
  if (version != kWireVersion) {
    internal_error(cat(
        {"token bridge version mismatch (Rust side ", version, ", C++ side ", kWireVersion, ")"}));
  }
}

Tag read_tag(Reader& in) {
  std::uint8_t tag = in.u8();
  if (tag > static_cast<std::uint8_t>(Tag::SourceRun)) {
    internal_error(cat({"unknown record tag ", tag, " in token buffer"}));
  }
  return static_cast<Tag>(tag);
}

Delimiter read_delimiter(Reader& in) {
  std::uint8_t delimiter = in.u8();
  if (delimiter > static_cast<std::uint8_t>(Delimiter::None)) {
    internal_error("unknown delimiter in token buffer");
  }
  return static_cast<Delimiter>(delimiter);
}

bool read_flag(Reader& in) {
  std::uint8_t flag = in.u8();
  if (flag > 1) internal_error("flag byte is neither 0 nor 1 in token buffer");
  return flag == 1;
}

Spacing read_spacing(Reader& in) { return read_flag(in) ? Spacing::Joint : Spacing::Alone; }

// ---- Decoding the input -----------------------------------------------------------------

class InputDecoder {
 public:
  explicit InputDecoder(std::string_view bytes) : in_(bytes) {}

  Result<syntax::ArenaVec<TokenStream>> decode() {
    check_version(in_.u32());
    std::uint32_t count = in_.u32();
    syntax::ArenaVec<TokenStream> streams;
    for (std::uint32_t i = 0; i < count; ++i) {
      HF_TRY(TokenStream stream, decode_stream());
      streams.push_back(std::move(stream));
    }
    if (!in_.at_end()) internal_error("bytes left after the input streams");
    return streams;
  }

 private:
  struct OpenGroup {
    Delimiter delimiter;
    std::uint32_t tree;
    TokenStream children;
  };

  // One stream up to its `End`; groups are kept on an explicit stack, so hostile nesting
  // meets the depth limit instead of the end of the C++ stack.
  Result<TokenStream> decode_stream() {
    TokenStream top;
    syntax::ArenaVec<OpenGroup> open;
    for (;;) {
      Tag tag = read_tag(in_);
      if (tag == Tag::End) {
        if (open.empty()) return top;
        TokenTree group = close_group(std::move(open.back()));
        open.pop_back();
        innermost(top, open).push_back(std::move(group));
      } else if (tag == Tag::Group) {
        Delimiter delimiter = read_delimiter(in_);
        std::uint32_t tree = number_next_tree();
        if (open.size() >= static_cast<std::size_t>(syntax::kMaxNestingDepth)) {
          return Error::at(tree_span(tree), syntax::nesting_limit_message());
        }
        open.push_back(OpenGroup{delimiter, tree, {}});
      } else {
        innermost(top, open).push_back(decode_leaf(tag));
      }
    }
  }

  static TokenStream& innermost(TokenStream& top, syntax::ArenaVec<OpenGroup>& open) {
    return open.empty() ? top : open.back().children;
  }

  TokenTree close_group(OpenGroup group) {
    TokenTree tree =
        TokenTree::group(group.delimiter, std::move(group.children), tree_span(group.tree),
                         tree_span_open(group.tree), tree_span_close(group.tree));
    tree.set_origin(group.tree, next_tree_);
    return tree;
  }

  TokenTree decode_leaf(Tag tag) {
    TokenTree tree = read_leaf(tag);
    tree.set_origin(next_tree_ - 1, next_tree_);
    return tree;
  }

  TokenTree read_leaf(Tag tag) {
    switch (tag) {
      case Tag::Ident: {
        bool raw = read_flag(in_);
        std::string_view text = in_.text();
        return TokenTree::ident(text, tree_span(number_next_tree()), raw);
      }
      case Tag::Punct: {
        char ch = static_cast<char>(in_.u8());
        Spacing spacing = read_spacing(in_);
        return TokenTree::punct(ch, spacing, tree_span(number_next_tree()));
      }
      case Tag::Literal: {
        std::string_view text = in_.text();
        return TokenTree::literal(text, tree_span(number_next_tree()));
      }
      default: internal_error("record tag not allowed in input token buffer");
    }
  }

  std::uint32_t number_next_tree() {
    if (next_tree_ >= kMaxTrees) internal_error("too many input token trees");
    return next_tree_++;
  }

  Reader in_;
  std::uint32_t next_tree_ = 0;
};

// ---- Encoding the output ----------------------------------------------------------------

// The input tree whose object a span number needs on the Rust side.
constexpr std::uint32_t tree_of_span_number(std::uint32_t number) { return (number - 1) / 3; }

// A generated leaf with the call-site span: what a source-text run may hold.
HF_INLINE_HOT bool is_call_site_leaf(const TokenTree& tree) {
  return !tree.is_group() && tree.origin() == syntax::kNoOrigin && tree.span().is_call_site();
}

// Whether the text of `tree` followed by the text of `next` with nothing between lexes
// back to `tree` as joint punctuation and to `next`. A `'` joins only a lifetime's name;
// other punctuation joins punctuation, except the pairs that open a comment.
bool joins_in_text(const TokenTree& tree, const TokenTree& next) {
  char ch = tree.punct_char();
  if (ch == '\'') return next.is_ident() && !next.raw() && next.text() != "$crate";
  if (!next.is_punct()) return false;
  char after = next.punct_char();
  return after != '\'' && !(ch == '/' && (after == '/' || after == '*'));
}

// Whether `stream[index]` lexes back to itself inside a source-text run. Text cannot hold
// `$crate` (it lexes as `$` and `crate`) nor a negative literal (`-` and a literal); joint
// punctuation must be followed by what it joins, which must itself be in the run. The
// look-ahead is over a chain of joint punctuation, so it stays short and linear.
bool in_call_site_run(TokenSpan stream, std::size_t index) {
  for (std::size_t i = index; i < stream.size(); ++i) {
    const TokenTree& tree = stream[i];
    if (!is_call_site_leaf(tree)) return false;
    if (tree.is_ident()) return tree.text() != "$crate";
    if (tree.is_literal()) return tree.text().empty() || tree.text()[0] != '-';
    if (!tree.joint()) return tree.punct_char() != '\'';
    if (i + 1 == stream.size() || !joins_in_text(tree, stream[i + 1])) return false;
  }
  return false;
}

class OutputEncoder {
 public:
  OutputBytes encode(TokenSpan output) {
    find_text_groups(output);
    // Most trees take a few bytes of text or one short record: one allocation up front
    // rather than a dozen as the buffer grows.
    out_.reserve(64 + 8 * trees_);
    out_.u32(kWireVersion);
    frames_.push_back(Frame{&output, 0, nullptr, 0, false, 0});
    while (!frames_.empty()) {
      Frame& frame = frames_.back();
      if (frame.next == frame.stream->size()) {
        end_run();
        Frame finished = frame;
        frames_.pop_back();
        if (finished.group != nullptr) finish_group(finished);
        continue;
      }
      TokenSpan stream = *frame.stream;
      std::size_t index = frame.next++;
      const TokenTree& tree = stream[index];
      if (in_run(stream, index)) {
        add_to_run(tree);
        note_rebuilt();
        continue;
      }
      end_run();
      if (tree.is_group()) {
        open_group(tree);
      } else if (tree.origin() != syntax::kNoOrigin) {
        write_input_reference(tree.origin());
        note_reference(tree);
      } else {
        write_leaf(tree);
        note_rebuilt();
      }
    }
    mark_last_references_as_moves();
    return out_.take();
  }

 private:
  // A group being written. Its contents go out as they come; if at its end every child
  // turned out to be a reference to its own input child, in order and with none left out,
  // what was written for it is replaced by one reference to the input group. Each token is
  // written once per level at most, so the whole pass stays linear.
  struct Frame {
    const TokenSpan* stream;
    std::size_t next;
    const TokenTree* group;
    std::size_t start;
    bool unchanged;
    std::uint32_t next_origin;
  };

  void open_group(const TokenTree& group) {
    bool has_origin = group.origin() != syntax::kNoOrigin;
    frames_.push_back(Frame{&group.stream(), 0, &group, out_.size(), has_origin,
                            has_origin ? group.origin() + 1 : 0});
    note_span(group.span());
    out_.tag(Tag::Group);
    out_.u8(static_cast<std::uint8_t>(group.delimiter()));
    out_.span(group.span());
  }

  void finish_group(const Frame& finished) {
    const TokenTree& group = *finished.group;
    if (finished.unchanged && finished.next_origin == group.origin_end()) {
      truncate(finished.start);
      write_input_reference(group.origin());
      note_reference(group);
    } else {
      out_.tag(Tag::End);
      note_rebuilt();
    }
  }

  // The enclosing group stays unchanged only while its children are references that
  // chain: each starts where the previous one ended.
  void note_reference(const TokenTree& child) {
    Frame& parent = frames_.back();
    if (parent.unchanged && child.origin() == parent.next_origin) {
      parent.next_origin = child.origin_end();
    } else {
      parent.unchanged = false;
    }
  }

  void note_rebuilt() { frames_.back().unchanged = false; }

  // Consecutive generated leaves with the call-site span go out as one source-text run,
  // which the Rust side turns into tokens with one `TokenStream::from_str`: one call into
  // the compiler for the run instead of one per token. The text is written so that lexing
  // it gives back exactly these tokens; a token whose text form would lex differently is
  // left out of the run and written as a record of its own.
  //
  // A group goes into a run whole when it and everything in it could: delimited (text has
  // no none-delimited groups), generated, with the call-site span, and each child in a run.
  //
  // Asked once per tree, in the walk's order, which is the order find_text_groups numbered
  // the groups in: a group's answer is the next one, and a group written whole takes the
  // answers of the groups inside it along.
  bool in_run(TokenSpan stream, std::size_t index) {
    if (!stream[index].is_group()) return in_call_site_run(stream, index);
    const TextGroup group = text_groups_.at(next_group_);
    next_group_ += group.whole ? 1 + group.groups_inside : 1;
    return group.whole;
  }

  static bool can_be_text_group(const TokenTree& group) {
    return group.delimiter() != Delimiter::None && group.origin() == syntax::kNoOrigin &&
           group.span().is_call_site() && group.span_open().is_call_site() &&
           group.span_close().is_call_site();
  }

  // Whether each group goes into a run whole, for every group in preorder, in one pass.
  void find_text_groups(TokenSpan output) {
    struct Open {
      const TokenSpan* stream;
      std::size_t next;
      const TokenTree* group;
      bool all_in_run;
      std::uint32_t number;  // in text_groups_
    };
    syntax::ArenaVec<Open> open{{&output, 0, nullptr, false, 0}};
    while (!open.empty()) {
      Open& top = open.back();
      if (top.next == top.stream->size()) {
        Open finished = top;
        open.pop_back();
        if (finished.group == nullptr) continue;
        bool whole = finished.all_in_run && can_be_text_group(*finished.group);
        const auto inside = static_cast<std::uint32_t>(text_groups_.size() - finished.number - 1);
        text_groups_[finished.number] = TextGroup{whole, inside};
        if (!whole) open.back().all_in_run = false;
        continue;
      }
      std::size_t index = top.next++;
      const TokenTree& tree = (*top.stream)[index];
      ++trees_;
      if (tree.is_group()) {
        const auto number = static_cast<std::uint32_t>(text_groups_.size());
        text_groups_.push_back(TextGroup{false, 0});
        open.push_back(Open{&tree.stream(), 0, &tree, true, number});
      } else if (!in_call_site_run(*top.stream, index)) {
        top.all_in_run = false;
      }
    }
  }

  void add_to_run(const TokenTree& tree) {
    if (run_start_ == kNoRun) {
      out_.tag(Tag::SourceRun);
      run_start_ = out_.size();
      out_.u32(0);  // the length, filled in by `end_run`
    }
    if (!tree.is_group()) {
      add_leaf_text(tree);
      return;
    }
    // A group's text, its contents in order, without recursion.
    struct Open {
      const TokenTree* group;
      std::size_t next;
    };
    syntax::ArenaVec<Open> open{{&tree, 0}};
    add_text(syntax::open_text(tree.delimiter()), false);
    while (!open.empty()) {
      auto& [group, next] = open.back();
      if (next == group->stream().size()) {
        add_text(syntax::close_text(group->delimiter()), true);
        open.pop_back();
        continue;
      }
      const TokenTree& child = group->stream()[next++];
      if (child.is_group()) {
        add_text(syntax::open_text(child.delimiter()), false);
        open.push_back(Open{&child, 0});
      } else {
        add_leaf_text(child);
      }
    }
  }

  // Joint punctuation is written against what follows, which is how the lexer makes it
  // joint (a lifetime's `'` against its name); everything else is followed by a space.
  HF_INLINE_HOT void add_leaf_text(const TokenTree& leaf) {
    if (space_before_next_) out_.u8(' ');
    if (leaf.is_ident() && leaf.raw()) out_.bytes("r#");
    out_.bytes(leaf.text());
    space_before_next_ = !(leaf.is_punct() && leaf.joint());
  }

  HF_INLINE_HOT void add_text(std::string_view text, bool space_after) {
    if (space_before_next_) out_.u8(' ');
    out_.bytes(text);
    space_before_next_ = space_after;
  }

  void end_run() {
    if (run_start_ == kNoRun) return;
    out_.patch_u32(run_start_, static_cast<std::uint32_t>(out_.size() - run_start_ - 4));
    run_start_ = kNoRun;
    space_before_next_ = false;
  }

  void write_leaf(const TokenTree& tree) {
    note_span(tree.span());
    switch (tree.kind()) {
      case syntax::TokenKind::Ident:
        out_.tag(Tag::Ident);
        out_.u8(tree.raw() ? 1 : 0);
        out_.span(tree.span());
        out_.text(tree.text());
        return;
      case syntax::TokenKind::Punct:
        out_.tag(Tag::Punct);
        out_.u8(static_cast<std::uint8_t>(tree.punct_char()));
        out_.u8(tree.joint() ? 1 : 0);
        out_.span(tree.span());
        return;
      case syntax::TokenKind::Literal:
        out_.tag(Tag::Literal);
        out_.span(tree.span());
        out_.text(tree.text());
        return;
      case syntax::TokenKind::Group: break;
    }
    internal_error(kUnreachable);
  }

  void write_input_reference(std::uint32_t tree) {
    uses_.push_back(Use{tree, true, out_.size()});
    out_.tag(Tag::CopyInput);
    out_.u32(tree);
  }

  // The last reference to each input tree moves it instead of copying. Spans count as
  // uses too: the Rust side reads them from the kept tree, so a tree whose span is needed
  // later must stay. Uses are noted as records are written, in order, and dropped with
  // the records a truncation takes back, so they are always those of the output.
  struct Use {
    std::uint32_t tree;
    bool is_reference;
    std::size_t position;
  };

  HF_INLINE_HOT void note_span(Span span) {
    const std::size_t position = out_.size();
    if (Span::is_input_number(span.location)) {
      uses_.push_back(Use{tree_of_span_number(span.location), false, position});
    }
    if (Span::is_input_number(span.resolution)) {
      uses_.push_back(Use{tree_of_span_number(span.resolution), false, position});
    }
  }

  void truncate(std::size_t size) {
    while (!uses_.empty() && uses_.back().position >= size) uses_.pop_back();
    out_.truncate(size);
  }

  void mark_last_references_as_moves() {
    std::uint32_t trees = 0;
    for (const Use& use : uses_) {
      if (use.tree >= trees) trees = use.tree + 1;
    }
    // For each tree, its last use plus one, or 0 for none.
    syntax::ArenaVec<std::size_t> last;
    last.reserve(trees);
    for (std::uint32_t i = 0; i < trees; ++i) last.push_back(0);
    for (std::size_t i = 0; i < uses_.size(); ++i) last[uses_[i].tree] = i + 1;
    for (std::size_t l : last) {
      if (l != 0 && uses_[l - 1].is_reference) {
        out_.patch_u8(uses_[l - 1].position, static_cast<std::uint8_t>(Tag::MoveInput));
      }
    }
  }

  static constexpr std::size_t kNoRun = static_cast<std::size_t>(-1);
  Writer out_;
  syntax::ArenaVec<Use> uses_;
  syntax::ArenaVec<Frame> frames_;
  std::size_t run_start_ = kNoRun;
  bool space_before_next_ = false;
  // Every group of the output in preorder: whether it goes into a run whole, and how many
  // groups it holds (which a group written whole skips).
  struct TextGroup {
    bool whole;
    std::uint32_t groups_inside;
  };
  syntax::ArenaVec<TextGroup> text_groups_;
  std::size_t next_group_ = 0;
  std::size_t trees_ = 0;
};

// One record of an output buffer, as the reader below sees it.
struct OutputRecord {
  Tag tag = Tag::End;
  std::size_t position = 0;
  Delimiter delimiter = Delimiter::None;
  bool flag = false;  // raw identifier, joint punctuation
  char ch = 0;
  Span span;
  std::string_view text;
  std::uint32_t tree = 0;

  bool has_span() const {
    return tag == Tag::Group || tag == Tag::Ident || tag == Tag::Punct || tag == Tag::Literal;
  }
};

class OutputReader {
 public:
  explicit OutputReader(std::string_view bytes) : in_(bytes) { check_version(in_.u32()); }

  bool next(OutputRecord& record) {
    if (in_.at_end()) return false;
    record = OutputRecord{};
    record.position = in_.position();
    record.tag = read_tag(in_);
    switch (record.tag) {
      case Tag::End: break;
      case Tag::Group:
        record.delimiter = read_delimiter(in_);
        record.span = in_.span();
        break;
      case Tag::Ident:
        record.flag = read_flag(in_);
        record.span = in_.span();
        record.text = in_.text();
        break;
      case Tag::Punct:
        record.ch = static_cast<char>(in_.u8());
        record.flag = read_flag(in_);
        record.span = in_.span();
        break;
      case Tag::Literal:
        record.span = in_.span();
        record.text = in_.text();
        break;
      case Tag::CopyInput:
      case Tag::MoveInput: record.tree = in_.u32(); break;
      case Tag::SourceRun: record.text = in_.text(); break;
    }
    return true;
  }

 private:
  Reader in_;
};

// ---- Dumping the output -----------------------------------------------------------------

std::string_view span_text(Span span) {
  if (span.location == span.resolution) return cat({"@", span.location});
  return cat({"@", span.location, "/", span.resolution});
}

}  // namespace

Span tree_span(std::uint32_t tree) { return Span::from_index(1 + 3 * tree); }
Span tree_span_open(std::uint32_t tree) { return Span::from_index(2 + 3 * tree); }
Span tree_span_close(std::uint32_t tree) { return Span::from_index(3 + 3 * tree); }

Result<syntax::ArenaVec<TokenStream>> decode_input(std::string_view bytes) {
  return InputDecoder(bytes).decode();
}

OutputBytes& OutputBytes::operator=(OutputBytes&& other) noexcept {
  if (this != &other) {
    std::free(data_);
    size_ = other.size_;
    data_ = other.release();
  }
  return *this;
}

OutputBytes::~OutputBytes() { std::free(data_); }

OutputBytes encode_output(TokenSpan output) { return OutputEncoder().encode(output); }

// A run's tokens as `dump_output` prints records, nesting walked with a stack.
template <class Leaf, class Start>
void dump_lexed(TokenSpan tokens, Leaf& leaf, Start& start_token, TextBuilder& out,
                bool& space_before, bool with_spans) {
  struct Open {
    const TokenTree* group;
    std::size_t next;  // in the enclosing stream, after the group
  };
  syntax::ArenaVec<Open> open;
  const TokenSpan* stream = &tokens;
  std::size_t next = 0;
  for (;;) {
    if (next == stream->size()) {
      if (open.empty()) return;
      out.append(syntax::close_text(open.back().group->delimiter()));
      space_before = true;
      next = open.back().next;
      open.pop_back();
      stream = open.empty() ? &tokens : &open.back().group->stream();
      continue;
    }
    const TokenTree& token = (*stream)[next++];
    if (!token.is_group()) {
      leaf(token.to_string(), token.is_punct() && token.joint(), token.span());
      continue;
    }
    start_token();
    out.append(syntax::open_text(token.delimiter()));
    if (with_spans) out.append(span_text(token.span()));
    space_before = with_spans;
    open.push_back(Open{&token, next});
    stream = &token.stream();
    next = 0;
  }
}

std::string_view dump_output(std::string_view bytes, bool with_spans) {
  TextBuilder out;
  syntax::ArenaVec<Delimiter> open;
  bool space_before = false;
  auto start_token = [&]() {
    if (space_before) out.append(' ');
    space_before = true;
  };
  auto leaf = [&](std::string_view text, bool joint, Span span) {
    start_token();
    out.append(text);
    if (with_spans) out.append(span_text(span));
    if (joint && !with_spans) space_before = false;
  };
  OutputReader reader(bytes);
  OutputRecord record;
  while (reader.next(record)) {
    switch (record.tag) {
      case Tag::Group:
        start_token();
        out.append(syntax::open_text(record.delimiter));
        if (with_spans) out.append(span_text(record.span));
        open.push_back(record.delimiter);
        space_before = with_spans;
        break;
      case Tag::End:
        if (open.empty()) internal_error("`End` outside any group in output");
        out.append(syntax::close_text(open.back()));
        open.pop_back();
        space_before = true;
        break;
      case Tag::Ident: leaf(cat({record.flag ? "r#" : "", record.text}), false, record.span); break;
      case Tag::Punct: leaf(cat({record.ch}), record.flag, record.span); break;
      case Tag::Literal: leaf(record.text, false, record.span); break;
      case Tag::CopyInput:
      case Tag::MoveInput:
        start_token();
        out.append({"#", record.tree});
        if (record.tag == Tag::CopyInput) out.append('+');
        break;
      case Tag::SourceRun: {
        const TokenStream tokens = syntax::lex_template_text(record.text);
        dump_lexed(tokens, leaf, start_token, out, space_before, with_spans);
        break;
      }
    }
  }
  if (!open.empty()) internal_error("unclosed group in output");
  return out.view();
}

}  // namespace holdfast::bridge
