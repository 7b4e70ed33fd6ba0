// Quasi-quoting: generated Rust written as Rust text with `#name` holes, so that code that
// generates Rust reads like the Rust it generates.
//
//   static const Template kFields(R"(
//       impl #impl_generics #ident #ty_generics #where_clause {
//           fn fields(&self) { let Self { #(#fields),* } = self; }
//       })");
//   TokenStream out = kFields.at(span, {{"impl_generics", impl_generics}, {"ident", ident}, ...});
//
// - Every token the template writes gets the span of the expansion; interpolated tokens
//   keep theirs (and their origins, so unchanged input goes back as the compiler's own).
// - `#(...)*` and `#(...)` + one punctuation character + `*` repeat their contents once per
//   item of the list values used inside, which must be equally long; single values inside
//   repeat unchanged. Repetitions do not nest.
// - `#[...]` and `#!` are template text: attributes.
// - A hole never joins the punctuation before it (`&#ty` is `&` and then the type, whatever
//   the type starts with), so a lifetime is passed whole, not written `'#name`.
//
// Template text is lexed by the host of the core, once per template and process: in the
// macro by the compiler itself (the shim parses the text as a `proc_macro::TokenStream`, see
// bridge/entry.hpp), in the C++ tests and tools by the test lexer, which registers itself as
// the default (testing/lexer.hpp). So the macro carries no lexer of its own.
//
// Templates are holdfast's own code, not user input: a template that does not lex or whose
// holes are malformed, an unknown, repeated or missing argument, a list outside a
// repetition, a repetition without a list and lists of unequal length are internal errors
// (see syntax/internal_error.hpp).
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string_view>

#include "syntax/result.hpp"
#include "syntax/span.hpp"
#include "syntax/token.hpp"
#include "syntax/tree.hpp"

namespace holdfast::syntax {

// Rust text to tokens, for templates. The tokens' spans and origins do not matter: the
// template gives every token the call site and no origin.
struct TemplateLexer {
  Result<TokenStream> (*lex)(std::string_view text, const void* context) = nullptr;
  const void* context = nullptr;
};

// Makes `lexer` the one that templates compiled on this thread use while the scope lives
// (with no `lex`, the default).
class [[nodiscard]] TemplateLexerScope {
 public:
  explicit TemplateLexerScope(TemplateLexer lexer);
  ~TemplateLexerScope();
  TemplateLexerScope(const TemplateLexerScope&) = delete;
  TemplateLexerScope& operator=(const TemplateLexerScope&) = delete;

 private:
  TemplateLexer previous_;
};

// The lexer for threads without a scope (set once, before any template is compiled).
void set_default_template_lexer(TemplateLexer lexer);

// Template text lexed by the thread's template lexer: every token at the call site, without
// an origin. Text that does not lex is an internal error.
TokenStream lex_template_text(std::string_view text);

// The value of one hole. Like a string_view it refers to the caller's value, which must
// outlive it, so it exists only as an argument of a template's expansion.
class QuoteValue {
 public:
  QuoteValue(const TokenStream& tokens) : QuoteValue(&tokens, &append_one<TokenStream>) {}
  QuoteValue(const TokenSpan& tokens) : QuoteValue(&tokens, &append_one<TokenSpan>) {}
  QuoteValue(const TokenTree& token) : QuoteValue(&token, &append_one<TokenTree>) {}
  // Printed with `print`.
  QuoteValue(const Syntax& element) : QuoteValue(&element, &append_one<Syntax>) {}
  // An optional part of a tree, as the accessors return it: nothing when null.
  QuoteValue(const Syntax* element) : QuoteValue(element, &append_optional) {}

  // Lists, for repetitions. (A vector of token trees is a TokenStream, a single value:
  // `each_token` makes it a list.)
  QuoteValue(const ArenaVec<TokenStream>& items) : QuoteValue(ListTag(), items) {}
  QuoteValue(const SyntaxList& items) : QuoteValue(ListTag(), items) {}
  QuoteValue(const ArenaVec<const Syntax*>& items) : QuoteValue(ListTag(), items) {}

  QuoteValue(const QuoteValue&) = delete;
  QuoteValue& operator=(const QuoteValue&) = delete;

  bool is_list() const { return list_; }
  // The number of items of a list.
  std::size_t size() const { return size_; }
  // Appends a single value, or item `index` of a list.
  void append_to(TokenStream& out, std::size_t index = 0) const { append_(value_, index, out); }

 private:
  using Append = void (*)(const void* value, std::size_t index, TokenStream& out);

  QuoteValue(const void* value, Append append) : value_(value), append_(append) {}
  struct ListTag {};
  template <class List>
  QuoteValue(ListTag, const List& items)
      : value_(&items), append_(&append_item<List>), size_(items.size()), list_(true) {}
  friend QuoteValue each_token(const TokenSpan& tokens);

  static void append_value(TokenSpan tokens, TokenStream& out);
  static void append_value(const TokenTree& token, TokenStream& out);
  static void append_value(const Syntax& element, TokenStream& out);
  static void append_value(const Syntax* element, TokenStream& out);
  template <class T>
  static void append_one(const void* value, std::size_t, TokenStream& out) {
    append_value(*static_cast<const T*>(value), out);
  }
  static void append_optional(const void* value, std::size_t, TokenStream& out) {
    append_value(static_cast<const Syntax*>(value), out);
  }
  template <class List>
  static void append_item(const void* list, std::size_t index, TokenStream& out) {
    append_value((*static_cast<const List*>(list))[index], out);
  }

  const void* value_;
  Append append_;
  std::size_t size_ = 1;
  bool list_ = false;
};

// The tokens of a stream as a list, one item per token tree.
QuoteValue each_token(const TokenSpan& tokens);

struct QuoteArg {
  std::string_view name;
  QuoteValue value;
};
using QuoteArgs = std::initializer_list<QuoteArg>;

// A template compiled once, for the generated code: held in a function-local
// `static const`, it is lexed and compiled the first time it is reached and then only
// read, so one instance serves every expansion on any thread, and nothing changes after.
//
//   static const Template kField("#ident: &#lifetime mut (#ty),");
//   kField.into(out, {{"ident", ident}, {"lifetime", lifetime}, {"ty", ty}});
//   TokenStream impl = kImpl.at(argument_span, {...});  // template tokens at that span
//
// `into` and `operator()` give the template's tokens the call-site span; `into_at` and
// `at` give them `span`.
//
// Compiling turns the text into runs of template tokens, groups, repetitions and numbered
// hole slots, and checks the hole syntax (a `#(...)` without its `*`, a repetition without
// a hole, nested repetitions). An expansion only matches its arguments to the slots, once,
// and then appends runs and values: it never looks at the template's text again.
class Template {
 public:
  // Lexes and compiles `text`; a template that does not lex or whose holes are malformed is
  // an internal error.
  explicit Template(std::string_view text);

  void into(TokenStream& out, QuoteArgs args = {}) const;
  void into_at(TokenStream& out, Span span, QuoteArgs args = {}) const;
  TokenStream operator()(QuoteArgs args = {}) const;
  TokenStream at(Span span, QuoteArgs args = {}) const;

 private:
  class Compiler;
  class Expansion;

  enum class OpKind : std::uint8_t { Tokens, Group, Hole, Repetition };
  struct Op {
    OpKind kind;
    // Tokens: `tokens_[first, last)`. Group and Repetition: `groups_[first]` or
    // `repetitions_[first]`, whose body is the operations after this one up to `last`.
    // Hole: slot `first`.
    std::uint32_t first;
    std::uint32_t last;
  };
  struct GroupOp {
    Delimiter delimiter;
    Span span, open, close;
    std::uint32_t room;  // reserved for its contents
  };
  static constexpr std::uint32_t kNoSeparator = 0xFFFFFFFFu;
  struct RepetitionOp {
    std::uint32_t separator;  // an index in `tokens_`, or kNoSeparator
    // `repeated_slots_[slots_first, slots_last)`: the slots its body uses, in order.
    std::uint32_t slots_first, slots_last;
  };
  struct Slot {
    std::string_view name;
    bool outside_repetition = false;  // used where a list has no item to give
  };

  void expand(TokenStream& out, QuoteArgs args, const Span* respan) const;

  // Template tokens, spacing already set: alone before a hole, and for separators.
  TokenStream tokens_;
  ArenaVec<Op> ops_;
  ArenaVec<GroupOp> groups_;
  ArenaVec<RepetitionOp> repetitions_;
  ArenaVec<std::uint32_t> repeated_slots_;
  ArenaVec<Slot> slots_;  // in order of first use
  std::size_t top_level_size_ = 0;
};

// --- tokens for holes ------------------------------------------------------------------
// An identifier, raw when it is a keyword that can be raw (`r#type`, but `self`).
TokenTree make_ident(std::string_view text, Span span);
// `prefix` + the identifier's name + `suffix` at the identifier's span, without its `r#`
// (`__` + `r#Foo` + `Projection` is `__FooProjection`), raw only if the result needs it.
TokenTree format_ident(std::string_view prefix, const TokenTree& name, std::string_view suffix);
// A string literal holding `text`.
TokenTree string_literal_token(std::string_view text, Span span);
// `n` without a suffix, as tuple field names need: `x.3`, `Self { 3: x }`.
TokenTree index_literal(std::size_t n, Span span);

}  // namespace holdfast::syntax
