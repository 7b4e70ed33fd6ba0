/*
 * Turns the argument tokens of the attribute into an `Args` in two phases: a loop records each
 * argument with its span in a `Seen`, then `check_and_build` compares them with one another and
 * fills the result. `parse_args` is the way in for the derive: it picks out the `#[pin]`
 * attribute, has `parse_input` unwrap `__private(...)`, and hands the payload to `parse_arg_list`.
 * `find_crate_path` and `parse_pinned_drop_args` look for `crate = path` alone and share
 * `parse_crate_value` with the loop. Failures travel as `Result` values, so the first one met ends
 * the parse.
 */
#include "holdfast/args.hpp"

#include <utility>

#include "syntax/ast/common.hpp"
#include "syntax/internal_error.hpp"
#include "syntax/parse/attributes.hpp"
#include "syntax/spans.hpp"
#include "syntax/text.hpp"
#include "utils/attrs.hpp"

namespace holdfast {

using syntax::Error;
using syntax::Parser;
using syntax::Result;
using syntax::Span;
using syntax::Syntax;
using syntax::TokenSpan;
using syntax::TokenStream;
using syntax::TokenTree;

// Leaves `ident_` empty, so `ident()` is null and the derive context falls back to a generated
// name.
ProjReplace ProjReplace::default_name(Span span) {
  ProjReplace r;
  r.kind_ = Kind::DefaultName;
  r.span_ = span;
  return r;
}

ProjReplace ProjReplace::given_name(Span span, TokenTree ident) {
  ProjReplace r;
  r.kind_ = Kind::GivenName;
  r.span_ = span;
  r.ident_ = std::move(ident);
  return r;
}

std::optional<Span> ProjReplace::span() const {
  // For Off, `span_` was never set from a token, so it must not be handed out.
  if (kind_ == Kind::Off) return std::nullopt;
  return span_;
}

namespace args {

namespace {

// The next token, which must be an identifier (the parser's error otherwise).
Result<TokenTree> expect_ident(Parser& p) {
  // The parser appends what it accepts to a list; the local one exists just to get that token back
  // out.
  syntax::SyntaxList out;
  HF_CHECK(p.expect_ident(out));
  return out.back().token();
}

// The same for the name of a type the output declares.
Result<TokenTree> expect_declared_ident(Parser& p) {
  syntax::SyntaxList out;
  HF_CHECK(p.expect_declared_ident(out));
  return out.back().token();
}

// Requires a token to be present, since `peek()` is dereferenced untested: callers check with
// `at_end` or a `peek_` call first. The token is copied before `skip` moves on.
TokenTree take(Parser& p) {
  TokenTree t = *p.peek();
  p.skip();
  return t;
}

std::string_view quoted(const TokenTree& word) { return syntax::cat({"`", word.to_string(), "`"}); }

// What the loop remembers before the checks that look at the whole list.
struct Seen {
  std::optional<Span> pinned_drop;
  std::optional<Span> unsafe_unpin;
  std::optional<Span> not_unpin;
  std::optional<TokenTree> project;
  std::optional<TokenTree> project_ref;
  std::optional<Span> project_replace_span;
  std::optional<TokenTree> project_replace;
  std::optional<TokenStream> crate_path;
};

// `!Unpin`, at the `!`.
Result<void> parse_not_unpin(Parser& p, Seen& seen) {
  TokenTree bang = take(p);
  if (p.at_end()) return Error::covering({bang}, "expected `!Unpin`, found `!`");
  if (!p.peek_keyword("Unpin")) return p.error_expected("`Unpin`");
  // `Unpin` is consumed before the duplicate test, so that the error covers both tokens. The
  // braces evaluate left to right, which keeps the tokens in source order.
  TokenStream tokens = {bang, take(p)};
  if (seen.not_unpin) return Error::covering(tokens, "duplicate `!Unpin` argument");
  seen.not_unpin = syntax::span_of(tokens);
  return {};
}

// The span is set by both forms and so doubles as the "already seen" mark, while the name is set
// by `= Name` alone. Mixing the forms is therefore a duplicate too: after a bare
// `project_replace`, a later `project_replace = A` reaches `parse_value` with `has_prev` true.
Result<void> parse_project_replace(Parser& p, const TokenTree& word, Seen& seen) {
  if (p.peek_punct("=")) {
    HF_TRY(Value value, parse_value(p, word, seen.project_replace_span.has_value()));
    seen.project_replace_span = syntax::span_of(value.tokens);
    seen.project_replace = std::move(value.name);
    return {};
  }
  if (seen.project_replace_span) {
    return Error::covering({word}, "duplicate `project_replace` argument");
  }
  seen.project_replace_span = word.span();
  return {};
}

// A once-only argument word.
Result<void> remember(std::optional<Span>& slot, const TokenTree& word) {
  if (slot) return Error::covering({word}, syntax::cat({"duplicate ", quoted(word), " argument"}));
  slot = word.span();
  return {};
}

Result<void> parse_named(Parser& p, Seen& seen) {
  HF_TRY(TokenTree word, expect_ident(p));
  if (word.is_ident("PinnedDrop")) return remember(seen.pinned_drop, word);
  if (word.is_ident("UnsafeUnpin")) return remember(seen.unsafe_unpin, word);
  if (word.is_ident("project") || word.is_ident("project_ref")) {
    // A reference, so that the duplicate test and the store below act on the same one of the two
    // slots.
    std::optional<TokenTree>& slot = word.is_ident("project") ? seen.project : seen.project_ref;
    HF_TRY(Value value, parse_value(p, word, slot.has_value()));
    slot = std::move(value.name);
    return {};
  }
  if (word.is_ident("project_replace")) return parse_project_replace(p, word, seen);
  if (word.is_ident("Replace")) {
    return Error::covering(
        {word}, "`Replace` argument was removed, use `project_replace` argument instead");
  }
  return Error::covering({word}, syntax::cat({"unexpected argument: ", word.to_string()}));
}

// Names are compared as identifiers: `r#A` is `A`.
bool same_name(const std::optional<TokenTree>& a, const std::optional<TokenTree>& b) {
  // An absent name equals nothing, so two arguments that were both left out do not clash.
  return a && b && a->text() == b->text();
}

Error already_specified(const TokenTree& name, std::string_view by) {
  return Error::covering({name}, syntax::cat({"name `", name.text(), "` is already specified by `",
                                              by, "` argument"}));
}

// Runs after the whole list is read, so its outcome does not depend on the order of the arguments.
// For `project_ref = A, project = A` the error still sits on the `A` of `project_ref` and names
// `project` as the one that took it.
Result<Args> check_and_build(Seen seen) {
  if (same_name(seen.project, seen.project_ref)) {
    return already_specified(*seen.project_ref, "project");
  }
  if (same_name(seen.project_replace, seen.project)) {
    return already_specified(*seen.project_replace, "project");
  }
  if (same_name(seen.project_replace, seen.project_ref)) {
    return already_specified(*seen.project_replace, "project_ref");
  }
  // Tests the span and not the name, so the bare `project_replace` is refused together with
  // `PinnedDrop` as well.
  if (seen.pinned_drop && seen.project_replace_span) {
    return Error::at(*seen.pinned_drop,
                     "arguments `PinnedDrop` and `project_replace` are mutually exclusive");
  }
  Args args;
  // The name has to be tested first: the span is present in both forms, so the second branch means
  // the bare word only because the first one failed.
  if (seen.project_replace) {
    args.project_replace =
        ProjReplace::given_name(*seen.project_replace_span, std::move(*seen.project_replace));
  } else if (seen.project_replace_span) {
    args.project_replace = ProjReplace::default_name(*seen.project_replace_span);
  }
  if (seen.unsafe_unpin && seen.not_unpin) {
    return Error::at(*seen.unsafe_unpin,
                     "arguments `UnsafeUnpin` and `!Unpin` are mutually exclusive");
  }
  // At most one of the two is set past the check above, so neither assignment can overwrite the
  // other. With neither set, the mode stays Conditional.
  if (seen.unsafe_unpin) args.unpin_mode = UnpinMode::unsafe_unpin(*seen.unsafe_unpin);
  if (seen.not_unpin) args.unpin_mode = UnpinMode::not_unpin(*seen.not_unpin);
  args.pinned_drop_span = seen.pinned_drop;
  args.project_name = std::move(seen.project);
  args.project_ref_name = std::move(seen.project_ref);
  args.crate_path = std::move(seen.crate_path);
  return args;
}

}  // namespace

// An identifier other than `__private`, or `__private` without parentheses, is no error here: it
// leaves `payload` empty, and `parse_args` decides what that means. Empty content does the same.
// `foo bar` fails at `bar`, because just one identifier is skipped before the end is required.
Result<Input> parse_input(Parser& p) {
  Input input;
  if (p.peek_ident() && p.peek()->is_ident("__private")) {
    p.skip();
    if (auto inner = ParseBufferExt(p).parenthesized()) input.payload = inner.value().take_rest();
  } else if (p.peek_ident()) {
    p.skip();
  }
  HF_CHECK(p.expect_end());
  return input;
}

// `!Unpin` and `crate` do not begin with an ordinary identifier, so they are told apart before
// `parse_named`, which requires one. An empty list is valid and gives the default `Args`.
Result<Args> parse_arg_list(Parser& p) {
  Seen seen;
  while (!p.at_end()) {
    if (p.peek_punct("!")) {
      HF_CHECK(parse_not_unpin(p, seen));
    } else if (p.peek_keyword("crate")) {
      TokenTree word = take(p);
      HF_TRY(seen.crate_path, parse_crate_value(p, word, seen.crate_path.has_value()));
    } else {
      HF_CHECK(parse_named(p, seen));
    }
    // Ends the list without a comma. After a trailing comma the loop condition ends it instead,
    // while a second comma in a row reaches `parse_named` and fails there.
    if (p.at_end()) break;
    syntax::SyntaxList comma;
    HF_CHECK(p.expect_punct(",", comma));
  }
  return check_and_build(std::move(seen));
}

Result<Value> parse_value(Parser& p, const TokenTree& word, bool has_prev) {
  const std::string_view text = word.to_string();
  // Tested ahead of `expect_punct` so that a list ending early shows the expected form: `project`
  // alone and `project =` each get their own message. If another token follows instead, the
  // parser's error is used.
  if (p.at_end()) {
    return Error::covering(
        {word}, syntax::cat({"expected `", text, " = <identifier>`, found `", text, "`"}));
  }
  syntax::SyntaxList eq;
  HF_CHECK(p.expect_punct("=", eq));
  if (p.at_end()) {
    return Error::covering(
        {word, eq.front().token()},
        syntax::cat({"expected `", text, " = <identifier>`, found `", text, " =`"}));
  }
  HF_TRY(TokenTree name, expect_declared_ident(p));
  TokenStream tokens = {word, name};
  // Checked after the name is read, so a repeated argument that is also malformed is reported as
  // malformed. `tokens` already holds its own copy of `name`, which is why the return below may
  // move it.
  if (has_prev) return Error::covering(tokens, syntax::cat({"duplicate `", text, "` argument"}));
  return Value{std::move(name), std::move(tokens)};
}

namespace {

// Keywords are refused unless written raw, accepted by `is_edition_keyword`, or one of the four
// path keywords: `type` is no segment, `r#type` is one. `_` is an identifier token here and has to
// be excluded by hand.
bool is_path_segment(const TokenTree& t) {
  if (!t.is_ident() || t.is_ident("_")) return false;
  return t.raw() || !syntax::is_keyword(t.text()) || syntax::is_edition_keyword(t.text()) ||
         t.is_ident("crate") || t.is_ident("self") || t.is_ident("super") || t.is_ident("$crate");
}

// `[::] segment (:: segment)*`, or one none-delimited group holding one, which gives its
// contents: generated code extends the path (`path::__private::Pin`), which a fragment
// cannot be.
Result<TokenStream> parse_simple_path(Parser& p) {
  if (p.peek_group(syntax::Delimiter::None)) {
    const TokenTree group = take(p);
    Parser inner(group.stream(), group.span());
    HF_TRY(TokenStream path, parse_simple_path(inner));
    // The group must hold the path and nothing else. What follows the group in `p` is left for the
    // caller to judge.
    HF_CHECK(inner.expect_end());
    return path;
  }
  TokenStream path;
  // `::` is two punctuation tokens, hence two takes; `peek_punct("::")` has to succeed first.
  // `::hf::x` thus yields six tokens.
  auto take_separator = [&] {
    path.push_back(take(p));
    path.push_back(take(p));
  };
  if (p.peek_punct("::")) take_separator();
  while (true) {
    // Also catches the end of the input, so a path that stops after a separator, such as `hf::`,
    // is an error.
    if (!p.peek() || !is_path_segment(*p.peek())) return p.error_expected("a path");
    path.push_back(take(p));
    if (!p.peek_punct("::")) break;
    take_separator();
  }
  return path;
}

}  // namespace

// Does not look at what follows the path, so each caller has to: the argument loop expects a comma
// or the end, `find_crate_path` the end, and `parse_pinned_drop_args` reports leftovers.
Result<TokenStream> parse_crate_value(Parser& p, const TokenTree& word, bool has_prev) {
  if (p.at_end()) return Error::covering({word}, "expected `crate = <path>`, found `crate`");
  syntax::SyntaxList eq;
  HF_CHECK(p.expect_punct("=", eq));
  if (p.at_end()) {
    return Error::covering({word, eq.front().token()},
                           "expected `crate = <path>`, found `crate =`");
  }
  HF_TRY(TokenStream path, parse_simple_path(p));
  if (has_prev) {
    TokenStream tokens = {word};
    tokens.insert(tokens.end(), path.begin(), path.end());
    return Error::covering(tokens, "duplicate `crate` argument");
  }
  return path;
}

}  // namespace args

// Walks the list one comma-separated stretch at a time, `[start, end)`. In `PinnedDrop, crate =
// hf` the first stretch is token 0 and the second is tokens 2 to 4, so `= hf` goes to the parser.
// Commas inside a group belong to that group's single token and do not split. The first stretch
// starting with `crate` decides the answer, even if it is malformed.
std::optional<TokenStream> find_crate_path(TokenSpan args) {
  std::size_t start = 0;
  while (start < args.size()) {
    std::size_t end = start;
    while (end < args.size() && !args[end].is_punct(',')) ++end;
    // In an empty stretch this token is the comma itself, so a match implies `end > start` and the
    // range below is valid.
    if (args[start].is_ident("crate")) {
      // Taken only when well formed: a malformed one is the derive's to report.
      const TokenStream value(args.begin() + static_cast<std::ptrdiff_t>(start + 1),
                              args.begin() + static_cast<std::ptrdiff_t>(end));
      Parser p(value);
      Result<TokenStream> path = args::parse_crate_value(p, args[start], false);
      // Without the end test, `crate = hf extra` would be taken as `hf`.
      if (path.ok() && p.at_end()) return std::move(path).value();
      return std::nullopt;
    }
    start = end + 1;
  }
  return std::nullopt;
}

// The comma is consumed only after a `crate` argument, so a lone `,` is an unexpected argument. So
// is a second `crate = path`, which is why `has_prev` is false here.
Result<std::optional<TokenStream>> parse_pinned_drop_args(TokenSpan args) {
  Parser p(args);
  std::optional<TokenStream> crate_path;
  if (p.peek_keyword("crate")) {
    TokenTree word = args::take(p);
    HF_TRY(crate_path, args::parse_crate_value(p, word, false));
    syntax::SyntaxList comma;
    if (p.peek_punct(",")) HF_CHECK(p.expect_punct(",", comma));
  }
  if (!p.at_end()) {
    TokenStream rest = p.take_rest();
    return Error::covering(rest,
                           syntax::cat({"unexpected argument: `", syntax::to_string(rest), "`"}));
  }
  return crate_path;
}

namespace {

// The `#[pin(...)]` attribute's payload; the attribute must be in list form.
Result<args::Input> parse_pin_attribute(const Syntax& attr) {
  // Three forms arrive here: `pin(...)` has a group, `pin = value` is reported at the value, and a
  // bare `pin` at its path.
  const syntax::ast::Meta meta = syntax::ast::Attribute(attr).meta();
  const Syntax* group = meta.args();
  if (!group) {
    if (const Syntax* value = meta.name_value()) {
      return Error::at(*value->first_span(), "expected `(`");
    }
    return syntax::error_covering(meta.path().syntax(),
                                  "expected attribute arguments in parentheses: `pin(...)`");
  }
  // The parser takes attribute arguments whole, so they are read where they are.
  const TokenSpan* contents = group->kept_tokens();
  if (!contents) internal_error("attribute arguments that are not the parser's own tokens");
  Parser p(*contents, group->token().span_close());
  return args::parse_input(p);
}

}  // namespace

Result<Args> parse_args(const syntax::SyntaxList& attrs) {
  if (const Syntax* again = SliceExt(attrs).find("holdfast")) {
    return syntax::error_covering(*again, "duplicate #[holdfast] attribute");
  }
  syntax::ArenaVec<const Syntax*> pins;
  for (const Syntax& attr : attrs) {
    // Two are enough to tell that the attribute is repeated, so further ones are not collected.
    if (attribute_is(attr, "pin") && pins.size() < 2) pins.push_back(&attr);
  }
  if (pins.empty()) return Error::covering({}, "#[holdfast] attribute has been removed");
  HF_TRY(args::Input first, parse_pin_attribute(*pins[0]));
  if (pins.size() == 2) {
    // Parsed for its errors alone: a malformed second `#[pin]` is reported as such before the
    // repetition is.
    HF_CHECK(parse_pin_attribute(*pins[1]));
    // Points at the attribute that is not the private one: if the first carries the payload the
    // second is blamed, otherwise the first.
    return syntax::error_covering(first.payload ? *pins[1] : *pins[0],
                                  "duplicate #[pin] attribute");
  }
  if (!first.payload) {
    return syntax::error_covering(
        *pins[0], "expected `#[pin(__private(...))]`, the attribute #[holdfast] adds to the item");
  }
  Parser p(*first.payload);
  return args::parse_arg_list(p);
}

}  // namespace holdfast
