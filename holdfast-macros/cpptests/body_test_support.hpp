// Parsing Rust text in the tests of the expression, statement and pattern grammars.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "syntax/parse/parser.hpp"
#include "testing/source.hpp"

namespace holdfast::testing {

// `(PathExpr (Path (PathSegment a)))` becomes `a` and `(LitExpr 1)` becomes `1`, so that
// tables of expression trees stay readable.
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

// Parses all of `source` with `parse`: the tree, checked to print back the tokens it was
// parsed from, or the error.
template <class F>
syntax::Result<syntax::Syntax> parse_source(const Source& source, F&& parse) {
  syntax::Parser p(source.tokens());
  HF_TRY(syntax::Syntax tree, parse(p));
  HF_CHECK(p.expect_end());
  EXPECT_EQ(syntax::to_string(syntax::print(tree)), syntax::to_string(source.tokens()));
  return tree;
}

// The debug tree of all of `text` parsed by `parse`, with atoms shortened, or
// "error <start>-<end>: <message>".
template <class F>
std::string tree_of(std::string_view text, F&& parse) {
  Source source(text);
  auto result = parse_source(source, parse);
  if (!result.ok()) return "error " + source.describe(result.error());
  return shorten_atoms(syntax::debug_tree(result.value()));
}

// The same for tokens built by hand (none-delimited groups): errors without positions.
template <class F>
std::string tree_of_tokens(const syntax::TokenStream& tokens, F&& parse) {
  syntax::Parser p(tokens);
  auto result = parse(p);
  if (!result.ok()) return "error " + result.error().messages().front().text;
  if (!p.at_end()) return "error leftover tokens";
  EXPECT_EQ(syntax::to_string(syntax::print(result.value())), syntax::to_string(tokens));
  return shorten_atoms(syntax::debug_tree(result.value()));
}

// Rust text lexed, with the token at `index` replaced by an invisible group holding the
// tokens of `fragment`, as a macro_rules fragment such as `$e:expr` arrives.
inline syntax::TokenStream with_fragment(std::string_view text, std::size_t index,
                                         std::string_view fragment) {
  syntax::TokenStream tokens = Source(text).take_tokens();
  tokens.at(index) = syntax::TokenTree::group(
      syntax::Delimiter::None, Source(fragment).take_tokens(), syntax::Span::call_site());
  return tokens;
}

// `level` (Rust text with one identifier `HOLE`) nested `depth` times around `middle`:
// ("(HOLE)", "x", 3) gives `(((x)))`. Built from tokens, so it can nest deeper than the
// lexer allows.
inline syntax::TokenStream nest_tokens(std::string_view level, std::string_view middle, int depth) {
  struct Splice {
    static syntax::TokenStream fill(const syntax::TokenStream& tmpl,
                                    const syntax::TokenStream& inner) {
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
  syntax::TokenStream tmpl = Source(level).take_tokens();
  syntax::TokenStream tokens = Source(middle).take_tokens();
  for (int i = 0; i < depth; ++i) tokens = Splice::fill(tmpl, tokens);
  return tokens;
}

}  // namespace holdfast::testing
