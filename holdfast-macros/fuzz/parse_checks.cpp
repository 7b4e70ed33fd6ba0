/*
 * Runs the file, expression, type and pattern parsers over one token input and aborts at the first
 * property that fails. check_parses gives the whole input to all four, then the contents of its
 * first groups to the last three. Each run goes through check_entry, which makes a fresh Parser,
 * so one run leaves nothing behind for the next. Since fail does not return, a later check can
 * build on what an earlier one has established.
 */
#include "parse_checks.hpp"

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "syntax/parse/expressions.hpp"
#include "syntax/parse/items.hpp"
#include "syntax/parse/patterns.hpp"
#include "syntax/parse/types.hpp"
#include "syntax/visit.hpp"
#include "testing/shape_check.hpp"
#include "testing/token_diff.hpp"

namespace holdfast::fuzz {

using namespace syntax;

namespace {

[[noreturn]] void fail(const char* entry, const std::string& what, TokenSpan input) {
  std::fprintf(stderr, "%s: %s\ninput: %s\n", entry, what.c_str(),
               std::string(to_string(input)).c_str());
  std::abort();
}

// Leaves and groups are kept apart, and delimiters add nothing to tokens: `f(a, b)` counts as 4
// tokens and 1 group.
struct Counts {
  std::size_t tokens = 0;
  std::size_t groups = 0;
};

void count_into(TokenSpan tokens, Counts& counts) {
  for (const TokenTree& t : tokens) {
    if (t.is_group()) {
      ++counts.groups;
      count_into(t.stream(), counts);
    } else {
      ++counts.tokens;
    }
  }
}

class CountingVisitor : public VisitMut {
 public:
  Counts counts;
  Result<void> visit_token(Syntax&) override {
    ++counts.tokens;
    return {};
  }
  Result<Descent> visit_group(Syntax&) override {
    ++counts.groups;
    // Descent::Children sends the walk on into the group; without it the tokens inside would be
    // missing from the count.
    return Descent::Children;
  }
};

// The printed tree is the first tokens of the input, all of it when the parser says it
// used up the input.
void check_print(const char* entry, const Syntax& tree, TokenSpan input, bool at_end) {
  TokenStream printed = print(tree);
  // Sizes count top-level trees, a group being one. A shorter print is fine while input remains: a
  // type parsed from `u8 = 1` may print 1 tree of 3. This test must come first, because a longer
  // print would take the range below past the end of the input.
  if (printed.size() > input.size() || (at_end && printed.size() != input.size())) {
    fail(entry,
         "printed " + std::to_string(printed.size()) + " trees of " + std::to_string(input.size()) +
             (at_end ? " (all parsed)" : ""),
         input);
  }
  TokenStream parsed(input.begin(), input.begin() + static_cast<std::ptrdiff_t>(printed.size()));
  if (auto d = holdfast::testing::first_difference(parsed, printed)) {
    fail(entry, "the tree prints differently: " + d->what, input);
  }
}

void check_visit(const char* entry, Syntax& tree, TokenSpan input) {
  // The expected counts come from the printed tree, not from the input, whose unparsed tail the
  // walk cannot see.
  Counts expected;
  count_into(print(tree), expected);
  CountingVisitor visitor;
  Result<void> walked = visitor.visit(tree);
  if (!walked.ok())
    fail(entry, "the walk failed: " + std::string(walked.error().messages()[0].text), input);
  if (visitor.counts.tokens != expected.tokens || visitor.counts.groups != expected.groups) {
    fail(entry,
         "the walk offered " + std::to_string(visitor.counts.tokens) + " tokens and " +
             std::to_string(visitor.counts.groups) + " groups of " +
             std::to_string(expected.tokens) + " and " + std::to_string(expected.groups),
         input);
  }
}

template <class F>
void check_entry(const char* entry, TokenSpan input, F&& parse) {
  Parser p(input);
  Result<Syntax> result = parse(p);
  if (!result.ok()) {
    // Rejecting the input is a normal outcome, as long as the error says something.
    if (result.error().messages().empty()) fail(entry, "an error without a message", input);
    return;
  }
  Syntax& tree = result.value();
  if (auto violation = holdfast::testing::shape_violation(tree)) {
    fail(entry, "a node of the wrong shape: " + *violation, input);
  }
  check_print(entry, tree, input, p.at_end());
  Syntax copy = tree;
  check_print(entry, copy, input, p.at_end());
  check_visit(entry, tree, input);
}

// Expressions, types and patterns mostly stand inside groups: their entry points run on
// the contents of the first groups as well as on the whole input.
constexpr std::size_t kGroupsChecked = 32;

// Collects in source order, an outer group before those inside it: `(a [b]) {c}` gives the
// parenthesis, the bracket, then the brace. The entries point into the input trees, which must
// outlive the list. Every level tests the size before it adds, so the limit holds across the
// recursion.
void collect_groups(TokenSpan tokens, syntax::ArenaVec<const TokenSpan*>& out) {
  for (const TokenTree& t : tokens) {
    if (out.size() == kGroupsChecked) return;
    if (t.is_group()) {
      out.push_back(&t.stream());
      collect_groups(t.stream(), out);
    }
  }
}

void check_fragment_entries(TokenSpan input) {
  check_entry("expression", input, parse_expr);
  check_entry("type", input, parse_type);
  check_entry("pattern", input, parse_pattern);
}

}  // namespace

void check_parses(TokenSpan tokens) {
  check_entry("file", tokens, parse_file);
  check_fragment_entries(tokens);
  syntax::ArenaVec<const TokenSpan*> groups;
  collect_groups(tokens, groups);
  for (const TokenSpan* contents : groups) check_fragment_entries(*contents);
}

}  // namespace holdfast::fuzz
