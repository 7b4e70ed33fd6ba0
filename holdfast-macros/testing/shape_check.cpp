#include "testing/shape_check.hpp"

#include <cstdint>
#include <string_view>
#include <vector>

#include "syntax/kind_families.hpp"

namespace holdfast::testing {

using namespace syntax;

namespace {

enum class ShapeOp : std::uint8_t { Accept, Split, Match };
enum class ElementTest : std::uint8_t {
  None,
  Kind,
  Family,
  Ident,
  AnyIdent,
  Punct,
  AnyPunct,
  Literal,
  Any,
  GroupParenthesis,
  GroupBracket,
  GroupBrace,
  GroupNone,
};
enum class Family : std::uint16_t { Item, Expr, Pat, Type, Stmt };

// A state of a shape's automaton: Match tests one element and goes on to `next`; a
// group's Match also runs the group's contents from state `arg`; Split goes to both
// `next` and `alt` without reading.
struct ShapeState {
  ShapeOp op;
  ElementTest test;
  std::uint16_t arg;
  std::uint16_t next;
  std::uint16_t alt;
};

#include "testing/shape_tables.inc"

constexpr std::size_t kStateCount = sizeof(kShapeStates) / sizeof(kShapeStates[0]);

bool in_family(const Syntax& e, std::uint16_t family) {
  switch (static_cast<Family>(family)) {
    case Family::Item: return is_item(e);
    case Family::Expr: return is_expr(e);
    case Family::Pat: return is_pattern(e);
    case Family::Type: return is_type(e);
    case Family::Stmt: return is_stmt(e);
  }
  return false;
}

// Runs the automata. A state set is a list plus a stamp per state (one stamp array per
// level of group nesting), so starting a set costs nothing and each element costs at most
// one visit per state of its shape.
class Matcher {
 public:
  bool matches(const SyntaxList& children, std::uint16_t start, std::size_t depth = 0) {
    if (stamps_.size() <= depth) stamps_.resize(depth + 1);
    if (stamps_[depth].empty()) stamps_[depth].assign(kStateCount, 0);
    std::vector<std::uint16_t> current, next;
    add(current, start, depth, ++generation_);
    for (const Syntax& child : children) {
      next.clear();
      std::uint32_t generation = ++generation_;
      for (std::uint16_t s : current) {
        const ShapeState& state = kShapeStates[s];
        if (state.op == ShapeOp::Match && accepts(state, child, depth)) {
          add(next, state.next, depth, generation);
        }
      }
      if (next.empty()) return false;
      current.swap(next);
    }
    for (std::uint16_t s : current) {
      if (kShapeStates[s].op == ShapeOp::Accept) return true;
    }
    return false;
  }

 private:
  // Adds `s` and what its splits reach, each state once per set.
  void add(std::vector<std::uint16_t>& set, std::uint16_t s, std::size_t depth,
           std::uint32_t generation) {
    std::vector<std::uint32_t>& stamp = stamps_[depth];
    pending_.clear();
    pending_.push_back(s);
    while (!pending_.empty()) {
      std::uint16_t at = pending_.back();
      pending_.pop_back();
      if (stamp[at] == generation) continue;
      stamp[at] = generation;
      const ShapeState& state = kShapeStates[at];
      if (state.op == ShapeOp::Split) {
        pending_.push_back(state.alt);
        pending_.push_back(state.next);
      } else {
        set.push_back(at);
      }
    }
  }

  bool accepts(const ShapeState& state, const Syntax& e, std::size_t depth) {
    switch (state.test) {
      case ElementTest::None: return false;
      case ElementTest::Kind: return e.kind() == static_cast<SyntaxKind>(state.arg);
      case ElementTest::Family: return in_family(e, state.arg);
      case ElementTest::Ident: return e.is_ident(kShapeTexts[state.arg]);
      case ElementTest::AnyIdent: return e.is_token() && e.token().is_ident();
      case ElementTest::Punct: return e.is_punct(static_cast<char>(state.arg));
      case ElementTest::AnyPunct: return e.is_token() && e.token().is_punct();
      case ElementTest::Literal: return e.is_token() && e.token().is_literal();
      case ElementTest::Any: return e.is_token() || e.is_group();
      case ElementTest::GroupParenthesis:
        return group_matches(e, Delimiter::Parenthesis, state, depth);
      case ElementTest::GroupBracket: return group_matches(e, Delimiter::Bracket, state, depth);
      case ElementTest::GroupBrace: return group_matches(e, Delimiter::Brace, state, depth);
      case ElementTest::GroupNone: return group_matches(e, Delimiter::None, state, depth);
    }
    return false;
  }

  // A group's contents are checked where the group stands in its node's shape; shapes
  // nest groups only a few levels deep, so this recursion is bounded by the grammar.
  bool group_matches(const Syntax& e, Delimiter d, const ShapeState& state, std::size_t depth) {
    return e.is_group(d) && matches(e.children(), state.arg, depth + 1);
  }

  std::vector<std::vector<std::uint32_t>> stamps_;
  std::vector<std::uint16_t> pending_;
  std::uint32_t generation_ = 0;
};

std::string describe(const Syntax& node) {
  std::string out = std::string(kind_name(node.kind())) + " with children:";
  for (const Syntax& c : node.children()) {
    out += ' ';
    if (c.is_token()) {
      out += c.token().to_string();
    } else if (c.is_group()) {
      out += debug_tree(c);
    } else {
      out += kind_name(c.kind());
    }
  }
  return out;
}

}  // namespace

std::optional<std::string> shape_violation(const Syntax& root) {
  Matcher matcher;
  syntax::ArenaVec<const Syntax*> pending{&root};
  while (!pending.empty()) {
    const Syntax* at = pending.back();
    pending.pop_back();
    if (at->is_node()) {
      auto kind = static_cast<std::size_t>(at->kind());
      if (!matcher.matches(at->children(), kShapeStarts[kind])) return describe(*at);
    }
    const SyntaxList& children = at->children();
    for (auto it = children.rbegin(); it != children.rend(); ++it) pending.push_back(&*it);
  }
  return std::nullopt;
}

}  // namespace holdfast::testing
