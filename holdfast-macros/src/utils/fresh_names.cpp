#include "utils/fresh_names.hpp"

#include <utility>
#include <vector>

namespace holdfast {

using syntax::TokenStream;

InputNames::InputNames(const TokenStream& input) {
  // A stack of streams, not recursion: the input's nesting is the user's to choose.
  std::vector<const TokenStream*> pending{&input};
  while (!pending.empty()) {
    const TokenStream& stream = *pending.back();
    pending.pop_back();
    for (const syntax::TokenTree& tree : stream) {
      if (tree.is_ident()) names_.emplace(tree.text(), tree.span());
      if (tree.is_group()) pending.push_back(&tree.stream());
    }
  }
}

std::optional<syntax::Span> InputNames::first_span(std::string_view name) const {
  auto found = names_.find(name);
  if (found == names_.end()) return std::nullopt;
  return found->second;
}

std::string InputNames::fresh(std::string base) const {
  while (contains(base)) base += '_';
  return base;
}

syntax::TokenTree InputNames::fresh_ident(std::string base, syntax::Span span) const {
  return syntax::TokenTree::ident(fresh(std::move(base)), span);
}

}  // namespace holdfast
