/*
 * Collects the identifiers of a token stream, nested groups included, into a hash table with open
 * addressing, and derives names that do not occur there. The constructor fills the table once; the
 * lookups and `fresh` only read it.
 */
#include "utils/fresh_names.hpp"

#include <utility>

#include "syntax/text.hpp"

namespace holdfast {

using syntax::TokenSpan;
using syntax::TokenStream;

namespace {

// Calls `f` on every identifier of `input`, in order. A stack of streams, not recursion:
// the input's nesting is the user's to choose.
template <class F>
void for_each_ident(TokenSpan input, F&& f) {
  struct Open {
    const TokenSpan* stream;
    std::size_t next;
  };
  syntax::ArenaVec<Open> open{{&input, 0}};
  while (!open.empty()) {
    Open& top = open.back();
    if (top.next == top.stream->size()) {
      open.pop_back();
      continue;
    }
    const syntax::TokenTree& tree = (*top.stream)[top.next++];
    // Advancing `next` first matters, as the push may move the frames. A group's contents are
    // visited before what follows it, which keeps source order.
    if (tree.is_ident()) f(tree);
    if (tree.is_group()) open.push_back(Open{&tree.stream(), 0});
  }
}

// `slots` must be a power of two for the mask to act as a remainder: with 16 slots, a hash of 37
// gives slot 5.
std::size_t slot_of(std::string_view name, std::size_t slots) {
  return std::hash<std::string_view>()(name) & (slots - 1);
}

}  // namespace

InputNames::InputNames(TokenSpan input) {
  std::size_t idents = 0;
  // Repeated identifiers are counted each time, so the table can only come out larger than needed.
  // With 20 identifiers the size goes from 16 to 32 to 64, and at least half the slots stay free,
  // which is what ends the probing loops here and in `find`.
  for_each_ident(input, [&](const syntax::TokenTree&) { ++idents; });
  std::size_t slots = 16;
  while (slots < 2 * idents) slots *= 2;
  slots_.reserve(slots);
  // `reserve` only makes room; the slots must exist before they are indexed.
  for (std::size_t i = 0; i < slots; ++i) slots_.push_back(Entry{{}, syntax::Span()});
  for_each_ident(input, [&](const syntax::TokenTree& tree) {
    // Identifiers are never empty, so an empty name marks a free slot.
    for (std::size_t i = slot_of(tree.text(), slots);; i = (i + 1) & (slots - 1)) {
      if (slots_[i].name.empty()) {
        slots_[i] = Entry{tree.text(), tree.span()};
        return;
      }
      if (slots_[i].name == tree.text()) return;  // the first occurrence stays
    }
  });
}

const InputNames::Entry* InputNames::find(std::string_view name) const {
  if (name.empty()) return nullptr;
  const std::size_t slots = slots_.size();
  for (std::size_t i = slot_of(name, slots);; i = (i + 1) & (slots - 1)) {
    // Nothing is ever removed, so a free slot on the probe path proves the name absent.
    if (slots_[i].name.empty()) return nullptr;
    if (slots_[i].name == name) return &slots_[i];
  }
}

std::optional<syntax::Span> InputNames::first_span(std::string_view name) const {
  const Entry* found = find(name);
  if (!found) return std::nullopt;
  return found->span;
}

// Appends underscores until the name is unused: with `x` and `x_` in the input, `x` becomes `x__`.
// The result is not recorded, so the same base gives the same name again, and with only `x` in the
// input the bases `x` and `x_` both give `x_`.
std::string_view InputNames::fresh(std::string_view base) const {
  if (!contains(base)) return base;
  syntax::TextBuilder name;
  name.append(base);
  do {
    name.append('_');
  } while (contains(name.view()));
  return name.view();
}

syntax::TokenTree InputNames::fresh_ident(std::string_view base, syntax::Span span) const {
  return syntax::TokenTree::ident(fresh(base), span);
}

}  // namespace holdfast
