// Parsing Rust text or hand-built tokens in the grammar tests: whole-input parses checked
// to print back their input, trees or errors as comparable text, and the token shapes that
// macro_rules fragments and deep nesting produce.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "syntax/parse/parser.hpp"
#include "testing/shape_check.hpp"
#include "testing/source.hpp"

namespace holdfast::testing {

// The views of a child range, in order. View iterators are minimal forward iterators,
// without the standard iterator traits, so standard containers do not take them directly.
template <class Range>
auto collect(const Range& range) {
  std::vector<std::decay_t<decltype(*range.begin())>> out;
  for (auto view : range) out.push_back(view);
  return out;
}

// Tokens as text with one space between any two, whatever their spacing (a lifetime's `'`
// stays glued to its name), so that output compares with Rust written by hand.
inline std::string text_of(syntax::TokenSpan tokens) {
  std::string out;
  for (std::size_t i = 0; i < tokens.size(); ++i) {
    const syntax::TokenTree& t = tokens[i];
    if (t.is_group()) {
      std::string open(syntax::TokenTree::group(t.delimiter(), {}, t.span()).to_string());
      out += open.substr(0, open.size() / 2) + text_of(t.stream()) + open.substr(open.size() / 2);
    } else {
      out += t.to_string();
    }
    bool lifetime = t.is_punct('\'') && t.joint();
    if (!lifetime && i + 1 < tokens.size()) out += ' ';
  }
  return out;
}

// Rust source as text_of shows it, for comparing expansions.
inline std::string normalised(std::string_view rust) { return text_of(Source(rust).tokens()); }

// The tokens of `text`.
inline syntax::TokenStream lex(std::string_view text) { return Source(text).take_tokens(); }

// Wraps tokens in a none-delimited group, as a macro_rules fragment such as `$e:expr` or
// `$t:ty` arrives.
inline syntax::TokenTree none_group(syntax::TokenStream tokens) {
  return syntax::TokenTree::group(syntax::Delimiter::None, std::move(tokens),
                                  syntax::Span::call_site());
}

// `NONE(...)` in `tokens`, at any depth, replaced by a none-delimited group holding the
// parenthesised tokens: `NONE(a::b)::c` is a `$p:path` fragment followed by `::c`.
inline syntax::TokenStream mark_none_groups(syntax::TokenSpan tokens) {
  syntax::TokenStream out;
  for (std::size_t i = 0; i < tokens.size(); ++i) {
    const syntax::TokenTree& t = tokens[i];
    if (t.is_ident("NONE") && i + 1 < tokens.size() &&
        tokens[i + 1].is_group(syntax::Delimiter::Parenthesis)) {
      out.push_back(none_group(mark_none_groups(tokens[++i].stream())));
    } else if (t.is_group()) {
      out.push_back(syntax::TokenTree::group(t.delimiter(), mark_none_groups(t.stream()), t.span(),
                                             t.span_open(), t.span_close()));
    } else {
      out.push_back(t);
    }
  }
  return out;
}

// Every token of `tokens`, a group counting as one besides its contents.
inline std::size_t count_tokens(syntax::TokenSpan tokens) {
  std::size_t n = 0;
  for (const syntax::TokenTree& t : tokens) n += 1 + (t.is_group() ? count_tokens(t.stream()) : 0);
  return n;
}

// Rust text lexed, with the token at `index` replaced by a none-delimited group holding
// the tokens of `fragment`.
inline syntax::TokenStream with_fragment(std::string_view text, std::size_t index,
                                         std::string_view fragment) {
  syntax::TokenStream tokens = lex(text);
  tokens.at(index) = none_group(lex(fragment));
  return tokens;
}

// `(PathExpr (Path (PathSegment a)))` becomes `a` and `(LitExpr 1)` becomes `1`, so that
// tables of trees stay readable.
inline std::string shorten_atoms(std::string tree) {
  struct Atom {
    std::string_view open, close;
  };
  static constexpr Atom kAtoms[] = {{"(PathExpr (Path (PathSegment ", ")))"}, {"(LitExpr ", ")"}};
  for (const Atom& atom : kAtoms) {
    std::size_t at = 0;
    while ((at = tree.find(atom.open, at)) != std::string::npos) {
      std::size_t name = at + atom.open.size();
      std::size_t end = tree.find_first_of(" ()", name);
      if (end == std::string::npos || tree.compare(end, atom.close.size(), atom.close) != 0) {
        ++at;
        continue;
      }
      tree.replace(at, end + atom.close.size() - at, tree.substr(name, end - name));
    }
  }
  return tree;
}

// Parses all of `tokens` with `parse`, failing on leftover tokens. A tree must print back
// the tokens it was parsed from, and each of its nodes have its kind's declared shape.
template <class F>
syntax::Result<syntax::Syntax> parse_all(syntax::TokenSpan tokens, F&& parse) {
  syntax::Parser p(tokens);
  HF_TRY(syntax::Syntax tree, parse(p));
  HF_CHECK(p.expect_end());
  EXPECT_EQ(syntax::to_string(syntax::print(tree)), syntax::to_string(tokens));
  if (auto violation = shape_violation(tree))
    ADD_FAILURE() << "a node of the wrong shape: " << *violation;
  return tree;
}

// The debug tree of all of `text` parsed by `parse`, with atoms shortened, or
// "error <start>-<end>: <message>" with line:column positions ("call site" at the end of
// the input).
template <class F>
std::string tree_of(std::string_view text, F&& parse) {
  Source source(text);
  auto result = parse_all(source.tokens(), parse);
  if (!result.ok()) return "error " + source.describe(result.error());
  return shorten_atoms(std::string(syntax::debug_tree(result.value())));
}

// A row of a table of parses: Rust text and what tree_of shows for it.
struct TreeCase {
  std::string_view text;
  std::string_view tree;
};

// Checks every row of `cases` parsed by `parse`.
template <std::size_t N>
void expect_trees(const TreeCase (&cases)[N],
                  syntax::Result<syntax::Syntax> (*parse)(syntax::Parser&)) {
  for (const TreeCase& c : cases) EXPECT_EQ(tree_of(c.text, parse), c.tree) << c.text;
}

// The same for tokens built by hand (none-delimited groups): errors without positions.
template <class F>
std::string tree_of_tokens(syntax::TokenSpan tokens, F&& parse) {
  auto result = parse_all(tokens, parse);
  if (!result.ok()) return "error " + std::string(result.error().messages().front().text);
  return shorten_atoms(std::string(syntax::debug_tree(result.value())));
}

// Checks every row of `cases`, Rust text with `NONE(...)` groups (see mark_none_groups),
// parsed by `parse`. In a row's tree `$a` stands for the Lifetime of a `$lt:lifetime`
// fragment holding `'a`, which a table of such fragments repeats on every row.
template <std::size_t N, class F>
void expect_fragment_trees(const TreeCase (&cases)[N], F&& parse) {
  for (const TreeCase& c : cases) {
    std::string expected(c.tree);
    for (std::size_t at; (at = expected.find("$a")) != std::string::npos;) {
      expected.replace(at, 2, "(Lifetime «(Lifetime ' a)»)");
    }
    EXPECT_EQ(tree_of_tokens(mark_none_groups(lex(c.text)), parse), expected) << c.text;
  }
}

// `level` (Rust text with one identifier `HOLE`) nested `depth` times around `middle`:
// ("(HOLE)", "x", 3) gives `(((x)))`. Built from tokens, so it can nest deeper than the
// lexer allows; `NONE(...)` in `level` or `middle` is a none-delimited group.
inline syntax::TokenStream nest_tokens(std::string_view level, std::string_view middle, int depth) {
  struct Splice {
    static syntax::TokenStream fill(syntax::TokenSpan tmpl, syntax::TokenSpan inner) {
      syntax::TokenStream out;
      for (const syntax::TokenTree& t : tmpl) {
        if (t.is_ident("HOLE")) {
          out.insert(out.end(), inner.begin(), inner.end());
        } else if (t.is_group()) {
          out.push_back(syntax::TokenTree::group(t.delimiter(), fill(t.stream(), inner), t.span(),
                                                 t.span_open(), t.span_close()));
        } else {
          out.push_back(t);
        }
      }
      return out;
    }
  };
  syntax::TokenStream tmpl = mark_none_groups(lex(level));
  syntax::TokenStream tokens = mark_none_groups(lex(middle));
  for (int i = 0; i < depth; ++i) tokens = Splice::fill(tmpl, tokens);
  return tokens;
}

}  // namespace holdfast::testing
