#include "syntax/quote.hpp"

#include <algorithm>
#include <limits>
#include <optional>
#include <type_traits>
#include <utility>

#include "syntax/error.hpp"
#include "syntax/internal_error.hpp"
#include "syntax/lexer.hpp"
#include "syntax/parse/parser.hpp"

namespace holdfast::syntax {

void QuoteValue::append_value(const TokenStream& tokens, TokenStream& out) {
  out.insert(out.end(), tokens.begin(), tokens.end());
}

void QuoteValue::append_value(const TokenTree& token, TokenStream& out) { out.push_back(token); }

void QuoteValue::append_value(const Syntax& element, TokenStream& out) { print_to(element, out); }

void QuoteValue::append_value(const Syntax* element, TokenStream& out) {
  if (element) print_to(*element, out);
}

QuoteValue each_token(const TokenStream& tokens) {
  return QuoteValue(QuoteValue::ListTag(), tokens);
}

namespace {

constexpr std::size_t kNotRepeating = std::numeric_limits<std::size_t>::max();

[[noreturn]] void template_error(std::string_view what) {
  internal_error("quote: " + std::string(what));
}

std::string hole_text(std::string_view name) { return "`#" + std::string(name) + "`"; }

// `#name` or `#(` starts at `i`.
bool is_hole(const TokenStream& tokens, std::size_t i) {
  if (!tokens[i].is_punct('#') || i + 1 >= tokens.size()) return false;
  const TokenTree& next = tokens[i + 1];
  return next.is_ident() || next.is_group(Delimiter::Parenthesis);
}

// `#(body)*` or `#(body)` + separator + `*`, starting at `i`.
struct Repetition {
  const TokenStream* body;
  const TokenTree* separator;  // null for none
  std::size_t end;             // index past the `*`
};

Repetition repetition_at(const TokenStream& tokens, std::size_t i) {
  const TokenStream& body = tokens[i + 1].stream();
  std::size_t next = i + 2;
  if (next < tokens.size() && tokens[next].is_punct('*')) return {&body, nullptr, next + 1};
  if (next + 1 < tokens.size() && tokens[next].is_punct() && tokens[next + 1].is_punct('*')) {
    return {&body, &tokens[next], next + 2};
  }
  template_error("`#(...)` must be followed by `*` or by a separator and `*`");
}

// Room for `more` tokens after those of `out`. Streams are appended to template by
// template, one field or variant at a time, so the room grows by doubling as `push_back`
// would: reserving just the new size would move the whole stream at every append.
void reserve_more(TokenStream& out, std::size_t more) {
  const std::size_t needed = out.size() + more;
  if (needed > out.capacity()) out.reserve(std::max(needed, 2 * out.capacity()));
}

// Fills the holes of one template from one set of arguments.
class Expander {
 public:
  // With `respan`, every token the template writes gets that span instead of its own.
  explicit Expander(QuoteArgs args, std::optional<Span> respan = std::nullopt)
      : args_(args), used_(args.size(), false), respan_(respan) {
    for (auto a = args.begin(); a != args.end(); ++a) {
      for (auto b = args.begin(); b != a; ++b) {
        if (a->name == b->name) template_error("argument " + hole_text(a->name) + " given twice");
      }
    }
  }

  template <class Stream>
  void expand(Stream& tokens, TokenStream& out) {
    reserve_more(out, tokens.size());
    expand_stream(tokens, out, kNotRepeating);
    std::size_t i = 0;
    for (const QuoteArg& arg : args_) {
      if (!used_[i++])
        template_error("argument " + hole_text(arg.name) + " is not in the template");
    }
  }

 private:
  const QuoteValue& argument(const TokenTree& name) {
    std::size_t i = 0;
    for (const QuoteArg& arg : args_) {
      if (arg.name == name.text()) {
        used_[i] = true;
        return arg.value;
      }
      ++i;
    }
    template_error("no argument for " + hole_text(name.text()));
  }

  // `item` is the repetition's current item, or kNotRepeating outside repetitions. A
  // template that is not const is used up: its tokens move to the output, except in
  // repetitions, whose bodies are read once per item.
  template <class Stream>
  void expand_stream(Stream& tokens, TokenStream& out, std::size_t item) {
    for (std::size_t i = 0; i < tokens.size();) {
      auto& t = tokens[i];
      if (is_hole(tokens, i)) {
        if (tokens[i + 1].is_ident()) {
          interpolate(tokens[i + 1], item, out);
          i += 2;
          continue;
        }
        if (item != kNotRepeating) template_error("repetitions do not nest");
        Repetition r = repetition_at(tokens, i);
        expand_repetition(r, out);
        i = r.end;
        continue;
      }
      if (t.is_group()) {
        TokenStream contents;
        contents.reserve(t.stream().size());
        if constexpr (std::is_const_v<Stream>) {
          expand_stream(t.stream(), contents, item);
        } else {
          expand_stream(t.stream_mut(), contents, item);
        }
        if (respan_) {
          out.push_back(TokenTree::group(t.delimiter(), std::move(contents), *respan_));
        } else {
          out.push_back(TokenTree::group(t.delimiter(), std::move(contents), t.span(),
                                         t.span_open(), t.span_close()));
        }
      } else {
        // Joint only to the `#` that the hole replaces.
        bool before_hole = t.is_punct() && i + 1 < tokens.size() && is_hole(tokens, i + 1);
        out.push_back(std::move(t));  // a copy when the template is const
        if (respan_) out.back().set_span(*respan_);
        if (before_hole) out.back().set_spacing(Spacing::Alone);
      }
      ++i;
    }
  }

  void interpolate(const TokenTree& name, std::size_t item, TokenStream& out) {
    const QuoteValue& value = argument(name);
    if (!value.is_list()) {
      value.append_to(out);
      return;
    }
    if (item == kNotRepeating) {
      template_error(hole_text(name.text()) + " is a list, outside a repetition");
    }
    value.append_to(out, item);
  }

  void expand_repetition(const Repetition& r, TokenStream& out) {
    std::size_t length = kNotRepeating;
    list_length(*r.body, length);
    if (length == kNotRepeating) template_error("a repetition without a list in it");
    for (std::size_t k = 0; k < length; ++k) {
      if (k > 0 && r.separator) {
        out.push_back(*r.separator);
        if (respan_) out.back().set_span(*respan_);
        out.back().set_spacing(Spacing::Alone);
      }
      expand_stream(*r.body, out, k);  // const: read again for the next item
    }
  }

  // The common length of the lists used in a repetition's body, into `length`.
  void list_length(const TokenStream& body, std::size_t& length) {
    for (std::size_t i = 0; i < body.size(); ++i) {
      const TokenTree& t = body[i];
      if (is_hole(body, i) && body[i + 1].is_ident()) {
        const QuoteValue& value = argument(body[i + 1]);
        if (!value.is_list()) continue;
        if (length != kNotRepeating && length != value.size()) {
          template_error(
              "lists of different lengths in one repetition: " + hole_text(body[i + 1].text()) +
              " has " + std::to_string(value.size()) + " items, another " + std::to_string(length));
        }
        length = value.size();
      } else if (t.is_group()) {
        list_length(t.stream(), length);
      }
    }
  }

  QuoteArgs args_;
  std::vector<bool> used_;
  std::optional<Span> respan_;
};

// The template's tokens, each at `span`; a template that does not lex is holdfast's own
// fault, not the user's.
TokenStream lex_template(std::string_view text, Span span) {
  Result<TokenStream> tokens = lex_with_span(text, span);
  if (!tokens) {
    template_error("the template does not lex: " + tokens.error().messages().front().text);
  }
  return std::move(tokens).value();
}

}  // namespace

void expand_template(const TokenStream& tokens, QuoteArgs args, TokenStream& out) {
  Expander(args).expand(tokens, out);
}

void quote_into(TokenStream& out, Span span, std::string_view text, QuoteArgs args) {
  TokenStream tokens = lex_template(text, span);
  Expander(args).expand(tokens, out);
}

Template::Template(std::string_view text) : tokens_(lex_template(text, Span::call_site())) {}

void Template::into(TokenStream& out, QuoteArgs args) const { Expander(args).expand(tokens_, out); }

void Template::into_at(TokenStream& out, Span span, QuoteArgs args) const {
  Expander(args, span).expand(tokens_, out);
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

TokenStream quote(Span span, std::string_view text, QuoteArgs args) {
  TokenStream out;
  quote_into(out, span, text, args);
  return out;
}

TokenTree make_ident(std::string text, Span span) {
  bool raw = is_keyword(text) && can_be_raw(text);
  return TokenTree::ident(std::move(text), span, raw);
}

TokenTree format_ident(std::string_view prefix, const TokenTree& name, std::string_view suffix) {
  if (!name.is_ident())
    internal_error("format_ident: `" + name.to_string() + "` is not an identifier");
  std::string text;
  text.reserve(prefix.size() + name.text().size() + suffix.size());
  text.append(prefix).append(name.text()).append(suffix);
  return make_ident(std::move(text), name.span());
}

TokenTree string_literal_token(std::string_view text, Span span) {
  return TokenTree::literal(string_literal(text), span);
}

TokenTree index_literal(std::size_t n, Span span) {
  return TokenTree::literal(std::to_string(n), span);
}

}  // namespace holdfast::syntax
