#include "syntax/quote.hpp"

#include <utility>

#include "syntax/error.hpp"
#include "syntax/internal_error.hpp"
#include "syntax/parse/parser.hpp"
#include "syntax/text.hpp"

namespace holdfast::syntax {

void QuoteValue::append_value(TokenSpan tokens, TokenStream& out) {
  out.insert(out.end(), tokens.begin(), tokens.end());
}

void QuoteValue::append_value(const TokenTree& token, TokenStream& out) { out.push_back(token); }

void QuoteValue::append_value(const Syntax& element, TokenStream& out) { print_to(element, out); }

void QuoteValue::append_value(const Syntax* element, TokenStream& out) {
  if (element) print_to(*element, out);
}

QuoteValue each_token(const TokenSpan& tokens) { return QuoteValue(QuoteValue::ListTag(), tokens); }

namespace {

constexpr std::size_t kNotRepeating = static_cast<std::size_t>(-1);

[[noreturn]] void template_error(std::string_view what) { internal_error(cat({"quote: ", what})); }

std::string_view hole_text(std::string_view name) { return cat({"`#", name, "`"}); }

// `#name` or `#(` starts at `i`.
bool is_hole(TokenSpan tokens, std::size_t i) {
  if (!tokens[i].is_punct('#') || i + 1 >= tokens.size()) return false;
  const TokenTree& next = tokens[i + 1];
  return next.is_ident() || next.is_group(Delimiter::Parenthesis);
}

// Room for `more` tokens after those of `out`. Streams are appended to template by
// template, one field or variant at a time, so the room grows by doubling as `push_back`
// would: reserving just the new size would move the whole stream at every append.
void reserve_more(TokenStream& out, std::size_t more) {
  const std::size_t needed = out.size() + more;
  if (needed > out.capacity())
    out.reserve(needed > 2 * out.capacity() ? needed : 2 * out.capacity());
}

std::uint32_t narrow_index(std::size_t n) {
  if (n > 0xFFFFFFFFu) template_error("the template is too long");
  return static_cast<std::uint32_t>(n);
}

thread_local TemplateLexer current_lexer;
TemplateLexer default_lexer;

// A token of the host's lexing, at the call site and without an origin (the host's numbers
// mean nothing to the expansion).
TokenTree at_call_site(const TokenTree& token) {
  if (!token.is_group()) {
    TokenTree leaf = token;
    leaf.set_span(Span::call_site());
    leaf.clear_origin();
    return leaf;
  }
  TokenStream contents;
  contents.reserve(token.stream().size());
  for (const TokenTree& t : token.stream()) contents.push_back(at_call_site(t));
  return TokenTree::group(token.delimiter(), std::move(contents), Span::call_site());
}

}  // namespace

// Turns the lexed text into the template's operations, once.
class Template::Compiler {
 public:
  explicit Compiler(Template& t) : t_(t) {}

  void compile(TokenSpan tokens) {
    t_.top_level_size_ = tokens.size();
    compile_stream(tokens);
  }

 private:
  void compile_stream(TokenSpan tokens) {
    std::size_t run = kNoRun;
    for (std::size_t i = 0; i < tokens.size();) {
      const TokenTree& t = tokens[i];
      if (is_hole(tokens, i)) {
        i = tokens[i + 1].is_ident() ? compile_hole(tokens[i + 1].text(), i)
                                     : compile_repetition(tokens, i);
        run = kNoRun;
        continue;
      }
      if (t.is_group()) {
        compile_group(t);
        run = kNoRun;
      } else {
        // Joint only to the `#` that the hole replaces.
        bool before_hole = t.is_punct() && i + 1 < tokens.size() && is_hole(tokens, i + 1);
        run = append_token(t, before_hole, run);
      }
      ++i;
    }
  }

  // Whether the repetition being compiled has a hole of this slot already.
  bool repeats(std::uint32_t slot) const {
    for (std::size_t i = repetition_slots_first_; i < t_.repeated_slots_.size(); ++i) {
      if (t_.repeated_slots_[i] == slot) return true;
    }
    return false;
  }

  // Returns the index past the hole at `at`.
  std::size_t compile_hole(std::string_view name, std::size_t at) {
    std::uint32_t slot = slot_of(name);
    t_.ops_.push_back(Op{OpKind::Hole, slot, slot});
    if (!repeating_) {
      t_.slots_[slot].outside_repetition = true;
    } else if (!repeats(slot)) {
      t_.repeated_slots_.push_back(slot);
    }
    return at + 2;
  }

  // `#(body)*` or `#(body)` + separator + `*` at `at`; returns the index past the `*`.
  std::size_t compile_repetition(TokenSpan tokens, std::size_t at) {
    if (repeating_) template_error("repetitions do not nest");
    std::size_t next = at + 2;
    std::uint32_t separator = kNoSeparator;
    if (next + 1 < tokens.size() && !tokens[next].is_punct('*') && tokens[next].is_punct() &&
        tokens[next + 1].is_punct('*')) {
      separator = narrow_index(t_.tokens_.size());
      t_.tokens_.push_back(tokens[next]);
      t_.tokens_.back().set_spacing(Spacing::Alone);
      ++next;
    }
    if (next >= tokens.size() || !tokens[next].is_punct('*')) {
      template_error("`#(...)` must be followed by `*` or by a separator and `*`");
    }
    const std::size_t op = t_.ops_.size();
    const std::uint32_t slots_first = narrow_index(t_.repeated_slots_.size());
    t_.ops_.push_back(Op{OpKind::Repetition, narrow_index(t_.repetitions_.size()), 0});
    repeating_ = true;
    repetition_slots_first_ = slots_first;
    compile_stream(tokens[at + 1].stream());
    repeating_ = false;
    const std::uint32_t slots_last = narrow_index(t_.repeated_slots_.size());
    if (slots_first == slots_last) template_error("a repetition without a hole in it");
    t_.repetitions_.push_back(RepetitionOp{separator, slots_first, slots_last});
    t_.ops_[op].last = narrow_index(t_.ops_.size());
    return next + 1;
  }

  void compile_group(const TokenTree& group) {
    const std::size_t op = t_.ops_.size();
    t_.ops_.push_back(Op{OpKind::Group, narrow_index(t_.groups_.size()), 0});
    const std::size_t index = t_.groups_.size();
    t_.groups_.push_back(
        GroupOp{group.delimiter(), group.span(), group.span_open(), group.span_close(), 0});
    compile_stream(group.stream());
    t_.ops_[op].last = narrow_index(t_.ops_.size());
    t_.groups_[index].room = narrow_index(room_in(op));
  }

  // What a group's contents will likely hold: its own tokens, and a few for each value and
  // repetition. Contents that outgrow their room move every token they hold, which costs
  // more than a little unused room.
  std::size_t room_in(std::size_t group) const {
    constexpr std::size_t kRoomPerValue = 4;
    std::size_t room = 0;
    for (std::size_t i = group + 1; i < t_.ops_[group].last;) {
      const Op& op = t_.ops_[i];
      switch (op.kind) {
        case OpKind::Tokens: room += op.last - op.first; break;
        case OpKind::Group: room += 1; break;
        case OpKind::Hole:
        case OpKind::Repetition: room += kRoomPerValue; break;
      }
      i = op.kind == OpKind::Tokens || op.kind == OpKind::Hole ? i + 1 : op.last;
    }
    return room;
  }

  // Consecutive template tokens of one stream make one run: `run` is the operation of the
  // stream's current run, or kNoRun after a hole, a group or a repetition. Returns the run
  // that now ends with the token.
  std::size_t append_token(const TokenTree& token, bool alone, std::size_t run) {
    const std::uint32_t index = narrow_index(t_.tokens_.size());
    t_.tokens_.push_back(token);
    if (alone) t_.tokens_.back().set_spacing(Spacing::Alone);
    if (run != kNoRun) {
      ++t_.ops_[run].last;
      return run;
    }
    t_.ops_.push_back(Op{OpKind::Tokens, index, index + 1});
    return t_.ops_.size() - 1;
  }

  static constexpr std::size_t kNoRun = static_cast<std::size_t>(-1);

  std::uint32_t slot_of(std::string_view name) {
    for (std::size_t k = 0; k < t_.slots_.size(); ++k) {
      if (t_.slots_[k].name == name) return narrow_index(k);
    }
    t_.slots_.push_back(Slot{current_arena().intern(name), false});
    return narrow_index(t_.slots_.size() - 1);
  }

  Template& t_;
  bool repeating_ = false;
  std::size_t repetition_slots_first_ = 0;
};

// One expansion: the arguments matched to the slots once, then the operations run.
class Template::Expansion {
 public:
  Expansion(const Template& t, QuoteArgs args, const Span* respan) : t_(t), respan_(respan) {
    values_ = inline_values_;
    if (t.slots_.size() > kInlineSlots) {
      values_ = static_cast<const QuoteValue**>(
          current_arena().allocate(t.slots_.size() * sizeof(const QuoteValue*)));
    }
    for (std::size_t k = 0; k < t.slots_.size(); ++k) values_[k] = nullptr;
    const QuoteArg* unknown = nullptr;
    for (const QuoteArg& arg : args) {
      const std::size_t k = slot_named(arg.name);
      if (k == t.slots_.size()) {
        if (!unknown) unknown = &arg;
        continue;
      }
      if (values_[k]) template_error(cat({"argument ", hole_text(arg.name), " given twice"}));
      values_[k] = &arg.value;
    }
    for (std::size_t k = 0; k < t.slots_.size(); ++k) {
      if (!values_[k]) template_error(cat({"no argument for ", hole_text(t.slots_[k].name)}));
    }
    if (unknown) {
      template_error(cat({"argument ", hole_text(unknown->name), " is not in the template"}));
    }
    for (std::size_t k = 0; k < t.slots_.size(); ++k) {
      if (values_[k]->is_list() && t.slots_[k].outside_repetition) {
        template_error(cat({hole_text(t.slots_[k].name), " is a list, outside a repetition"}));
      }
    }
  }

  void run(TokenStream& out) {
    reserve_more(out, t_.top_level_size_);
    run_ops(0, t_.ops_.size(), out, kNotRepeating);
  }

 private:
  std::size_t slot_named(std::string_view name) const {
    std::size_t k = 0;
    while (k < t_.slots_.size() && t_.slots_[k].name != name) ++k;
    return k;
  }

  // `item` is the repetition's current item, or kNotRepeating outside repetitions.
  void run_ops(std::size_t first, std::size_t last, TokenStream& out, std::size_t item) {
    for (std::size_t i = first; i < last;) {
      const Op& op = t_.ops_[i];
      switch (op.kind) {
        case OpKind::Tokens: append_run(op, out); break;
        case OpKind::Hole: append_value(op.first, out, item); break;
        case OpKind::Group: append_group(i, out, item); break;
        case OpKind::Repetition: append_repetition(i, out); break;
      }
      i = op.kind == OpKind::Tokens || op.kind == OpKind::Hole ? i + 1 : op.last;
    }
  }

  void append_run(const Op& op, TokenStream& out) {
    const std::size_t start = out.size();
    out.insert(out.end(), t_.tokens_.begin() + op.first, t_.tokens_.begin() + op.last);
    if (respan_) {
      for (std::size_t i = start; i < out.size(); ++i) out[i].set_span(*respan_);
    }
  }

  void append_value(std::uint32_t slot, TokenStream& out, std::size_t item) {
    const QuoteValue& value = *values_[slot];
    value.append_to(out, value.is_list() ? item : 0);
  }

  void append_group(std::size_t i, TokenStream& out, std::size_t item) {
    const Op& op = t_.ops_[i];
    const GroupOp& g = t_.groups_[op.first];
    TokenStream contents;
    contents.reserve(g.room);
    run_ops(i + 1, op.last, contents, item);
    if (respan_) {
      out.push_back(TokenTree::group(g.delimiter, std::move(contents), *respan_));
    } else {
      out.push_back(TokenTree::group(g.delimiter, std::move(contents), g.span, g.open, g.close));
    }
  }

  void append_repetition(std::size_t i, TokenStream& out) {
    const Op& op = t_.ops_[i];
    const RepetitionOp& r = t_.repetitions_[op.first];
    const std::size_t length = list_length(r);
    for (std::size_t k = 0; k < length; ++k) {
      if (k > 0 && r.separator != kNoSeparator) {
        out.push_back(t_.tokens_[r.separator]);
        if (respan_) out.back().set_span(*respan_);
      }
      run_ops(i + 1, op.last, out, k);
    }
  }

  // The common length of the lists used in a repetition's body.
  std::size_t list_length(const RepetitionOp& r) const {
    std::size_t length = kNotRepeating;
    for (std::uint32_t s = r.slots_first; s < r.slots_last; ++s) {
      const std::uint32_t slot = t_.repeated_slots_[s];
      const QuoteValue& value = *values_[slot];
      if (!value.is_list()) continue;
      if (length != kNotRepeating && length != value.size()) {
        template_error(
            cat({"lists of different lengths in one repetition: ", hole_text(t_.slots_[slot].name),
                 " has ", value.size(), " items, another ", length}));
      }
      length = value.size();
    }
    if (length == kNotRepeating) template_error("a repetition without a list in it");
    return length;
  }

  // Templates have a handful of holes: their values stay off the heap.
  static constexpr std::size_t kInlineSlots = 24;

  const Template& t_;
  const Span* respan_;
  const QuoteValue* inline_values_[kInlineSlots];
  const QuoteValue** values_;
};

// A template that does not lex is holdfast's own fault, not the user's. (at_call_site
// recurses: templates are holdfast's own text, a few groups deep.)
TokenStream lex_template_text(std::string_view text) {
  const TemplateLexer lexer = current_lexer.lex ? current_lexer : default_lexer;
  if (!lexer.lex) template_error("no lexer for template text on this thread");
  Result<TokenStream> tokens = lexer.lex(text, lexer.context);
  if (!tokens) {
    template_error(cat({"the template does not lex: ", tokens.error().messages().front().text}));
  }
  TokenStream out;
  out.reserve(tokens.value().size());
  for (const TokenTree& t : tokens.value()) out.push_back(at_call_site(t));
  return out;
}

TemplateLexerScope::TemplateLexerScope(TemplateLexer lexer) : previous_(current_lexer) {
  current_lexer = lexer;
}

TemplateLexerScope::~TemplateLexerScope() { current_lexer = previous_; }

void set_default_template_lexer(TemplateLexer lexer) { default_lexer = lexer; }

Template::Template(std::string_view text) {
  // Templates are held in statics and outlive the expansion that first reaches them.
  PermanentArena permanent;
  Compiler(*this).compile(lex_template_text(text));
  // Any thread copies from a compiled template: copying must write nothing into it.
  tokens_.share();
}

void Template::expand(TokenStream& out, QuoteArgs args, const Span* respan) const {
  Expansion(*this, args, respan).run(out);
}

void Template::into(TokenStream& out, QuoteArgs args) const { expand(out, args, nullptr); }

void Template::into_at(TokenStream& out, Span span, QuoteArgs args) const {
  expand(out, args, &span);
}

TokenStream Template::operator()(QuoteArgs args) const {
  TokenStream out;
  into(out, args);
  return out;
}

TokenStream Template::at(Span span, QuoteArgs args) const {
  TokenStream out;
  into_at(out, span, args);
  return out;
}

TokenTree make_ident(std::string_view text, Span span) {
  bool raw = is_keyword(text) && can_be_raw(text);
  return TokenTree::ident(text, span, raw);
}

TokenTree format_ident(std::string_view prefix, const TokenTree& name, std::string_view suffix) {
  if (!name.is_ident()) {
    internal_error(cat({"format_ident: `", name.to_string(), "` is not an identifier"}));
  }
  return make_ident(cat({prefix, name.text(), suffix}), name.span());
}

TokenTree string_literal_token(std::string_view text, Span span) {
  return TokenTree::literal(string_literal(text), span);
}

TokenTree index_literal(std::size_t n, Span span) {
  return TokenTree::literal(TextPiece(n).view(), span);
}

}  // namespace holdfast::syntax
