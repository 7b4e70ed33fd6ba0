/*
 * Turns a template and its holes into one syntax tree. The text is lexed, Builder::fill swaps each
 * `#name` for an identifier or a marked placeholder, the result is parsed once as the requested
 * piece, and Builder::splice walks the tree and puts the subtrees where the placeholders ended up.
 * A hole's index in the list links the stages: fill writes it into the placeholder's text and
 * splice reads it back. A failure at any stage ends in build_error, which does not return.
 */
#include "syntax/quote_node.hpp"

#include <string>
#include <vector>

#include "syntax/ast/generics.hpp"
#include "syntax/internal_error.hpp"
#include "syntax/lexer.hpp"
#include "syntax/parse/expressions.hpp"
#include "syntax/parse/items.hpp"
#include "syntax/parse/patterns.hpp"
#include "syntax/parse/types.hpp"
#include "syntax/parse_pieces.hpp"

namespace holdfast::syntax::ast {

namespace {

[[noreturn]] void build_error(std::string_view what) {
  internal_error("quote_node: " + std::string(what));
}

// A placeholder's text cannot come from the lexer (it starts with a control character),
// so no token of an interpolated identifier can pass for one.
constexpr char kPlaceholderMark = '\x01';

// The index follows the mark in decimal: hole 2 becomes the mark and `2`, which placeholder_hole
// reads back as 2.
std::string placeholder_text(std::size_t hole) {
  return std::string(1, kPlaceholderMark) + std::to_string(hole);
}

// The hole whose placeholder `token` is, or -1.
long placeholder_hole(const TokenTree& token) {
  if (!token.is_ident() || token.text().empty() || token.text()[0] != kPlaceholderMark) return -1;
  return std::stol(token.text().substr(1));
}

bool is_angle_list(const Syntax& e) {
  return e.is(SyntaxKind::Generics) || e.is(SyntaxKind::GenericArgs);
}

// Keeps the hole list and one used flag per hole. Neither the list nor a NodeHole owns what it
// refers to, so the caller's values must outlive the Builder. fill has to run before
// check_all_used, because find sets the flags.
class Builder {
 public:
  explicit Builder(std::initializer_list<NodeHole> holes)
      : holes_(holes), used_(holes.size(), false) {}

  // `#name` becomes the hole's identifier or a placeholder for its subtree.
  TokenStream fill(const TokenStream& tmpl, Span span) {
    TokenStream out;
    for (std::size_t i = 0; i < tmpl.size(); ++i) {
      const TokenTree& t = tmpl[i];
      // A `#` followed by anything else, as in `#[inline]`, is an ordinary token and is copied.
      if (t.is_punct('#') && i + 1 < tmpl.size() && tmpl[i + 1].is_ident()) {
        std::size_t hole = find(tmpl[i + 1].text());
        const NodeHole& h = holes_.begin()[hole];
        ++i;
        // An identifier hole is settled here and gets no placeholder, so splice only meets holes
        // that have a node.
        if (h.ident()) {
          out.push_back(*h.ident());
          continue;
        }
        // Angle-bracketed lists parse only with their brackets: `<placeholder>`.
        bool angled = is_angle_list(*h.node());
        if (angled) out.push_back(TokenTree::punct('<', Spacing::Alone, span));
        out.push_back(TokenTree::ident(placeholder_text(hole), span));
        if (angled) out.push_back(TokenTree::punct('>', Spacing::Alone, span));
        continue;
      }
      if (t.is_group()) {
        out.push_back(TokenTree::group(t.delimiter(), fill(t.stream(), span), t.span(),
                                       t.span_open(), t.span_close()));
        continue;
      }
      out.push_back(t);
    }
    return out;
  }

  void check_all_used() const {
    std::size_t i = 0;
    for (const NodeHole& h : holes_) {
      // Of two holes with the same name find picks the first, so the second can never pass this
      // check.
      if (!used_[i++]) build_error("`#" + std::string(h.name()) + "` is not in the template");
    }
  }

  // Replaces each placeholder below `e` by its subtree. The template is holdfast's own
  // text, a few levels deep, so plain recursion is bounded by it.
  void splice(Syntax& e) {
    if (long hole = sole_placeholder(e); hole >= 0) {
      const Syntax& value = *holes_.begin()[hole].node();
      if (e.is_token()) {
        build_error("no place for the " + std::string(kind_name(value.kind())) + " of `#" +
                    std::string(holes_.begin()[hole].name()) + "`");
      }
      // On a mismatch the walk goes on into the children, down to the placeholder token, which
      // raises the error above if no node on the way fits.
      if (same_family(e, value)) {
        // The walk does not enter the copy, so the interpolated tokens are not searched for
        // placeholders.
        e = value;
        return;
      }
    }
    for (Syntax& c : e.children_mut()) splice(c);
  }

 private:
  std::size_t find(std::string_view name) {
    std::size_t i = 0;
    for (const NodeHole& h : holes_) {
      if (h.name() == name) {
        used_[i] = true;
        return i;
      }
      ++i;
    }
    build_error("no value for `#" + std::string(name) + "`");
  }

  // The hole when the only token of `e` is its placeholder, otherwise -1.
  static long sole_placeholder(const Syntax& e) {
    if (e.is_token()) return placeholder_hole(e.token());
    const SyntaxList& c = e.children();
    // The brackets fill puts around a list are looked through, so the whole list node, brackets
    // included, can be replaced.
    if (is_angle_list(e) && c.size() == 3 && c[0].is_punct('<') && c[2].is_punct('>')) {
      return sole_placeholder(c[1]);
    }
    // A group ends the search: in `(#ty)` the parentheses stay and only the node inside them is
    // replaced.
    if (e.is_group() || c.size() != 1) return -1;
    return sole_placeholder(c.front());
  }

  static bool same_family(const Syntax& slot, const Syntax& value) {
    // Equal kinds match without belonging to a family below, which is how a Generics list fits its
    // slot.
    if (slot.kind() == value.kind()) return true;
    if (is_type(slot)) return is_type(value);
    if (is_expr(slot)) return is_expr(value);
    if (is_pattern(slot)) return is_pattern(value);
    if (GenericParam::can_cast(slot)) return GenericParam::can_cast(value);
    // An expression statement made of the placeholder alone is a statement's place.
    if (slot.is(SyntaxKind::ExprStmt)) return is_item(value);
    return false;
  }

  std::initializer_list<NodeHole> holes_;
  std::vector<bool> used_;
};

Result<Syntax> parse_piece(Piece piece, const TokenStream& tokens) {
  switch (piece) {
    case Piece::Type: return parse_type_tokens(tokens);
    case Piece::Path: return parse_path_tokens(tokens);
    case Piece::Expr: return parse_expr_tokens(tokens);
    case Piece::Pattern: return parse_pattern_tokens(tokens);
    case Piece::Stmt: return parse_stmt_tokens(tokens);
    case Piece::Item: return parse_item_tokens(tokens);
    case Piece::Attribute: return parse_attribute_tokens(tokens);
    case Piece::FnParam: return parse_fn_param_tokens(tokens);
    case Piece::GenericParam: return parse_generic_param_tokens(tokens);
    case Piece::WherePredicate: return parse_where_predicate_tokens(tokens);
  }
  build_error("unknown piece");
}

}  // namespace

Syntax quote_node(Piece piece, Span span, std::string_view text,
                  std::initializer_list<NodeHole> holes) {
  Result<TokenStream> lexed = lex_with_span(text, span);
  if (!lexed) build_error("the template does not lex: " + lexed.error().messages().front().text);
  Builder builder(holes);
  TokenStream filled = builder.fill(lexed.value(), span);
  builder.check_all_used();
  Result<Syntax> parsed = parse_piece(piece, filled);
  if (!parsed) {
    build_error("the template does not parse: " + parsed.error().messages().front().text);
  }
  Syntax node = std::move(parsed).value();
  builder.splice(node);
  return node;
}

}  // namespace holdfast::syntax::ast
