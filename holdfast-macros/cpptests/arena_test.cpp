/*
 * Checks the bump allocator behind the syntax records and the copy-on-write vector built on it.
 * The arena tests cover alignment, growth in place and how nested scopes choose the current arena.
 * The vector tests change one of two equal streams and look at the other, or compare the arena's
 * `used()` before and after an operation to see what was really copied. Those measurements need an
 * `ArenaScope` of their own, since the records go to whichever arena is current.
 */
#include "syntax/arena.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "syntax/token.hpp"
#include "syntax/tree.hpp"
#include "testing/source.hpp"

namespace holdfast::syntax {
namespace {

// Sizes 3 and 8 are not multiples of 16, so the alignment has to come from the allocator's
// rounding. The small block after the 5 MiB one checks that normal allocation carries on
// correctly.
TEST(ArenaTest, BlocksAreAlignedAndLargeOnesGetAChunkOfTheirOwn) {
  Arena arena;
  void* small = arena.allocate(3);
  void* large = arena.allocate(5 * 1024 * 1024);
  void* after = arena.allocate(8);
  for (void* p : {small, large, after}) {
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(p) % 16, 0u);
  }
  // The large block is usable end to end (ASan checks the bounds).
  static_cast<char*>(large)[5 * 1024 * 1024 - 1] = 'x';
  EXPECT_EQ(arena.intern("ident"), "ident");
  EXPECT_TRUE(arena.intern("").empty());
}

TEST(ArenaTest, OnlyTheLastBlockGrowsInPlace) {
#ifdef HF_ARENA_CHECKED
  GTEST_SKIP() << "every block is a heap allocation of its own under the sanitizer";
#endif
  Arena arena;
  void* first = arena.allocate(32);
  void* second = arena.allocate(32);
  // The arguments are the block, its present size and the size wanted.
  EXPECT_FALSE(arena.extend(first, 32, 64));  // would run into `second`
  EXPECT_TRUE(arena.extend(second, 32, 64));
  void* third = arena.allocate(16);
  // A third block starting at `second + 64`, not `second + 32`, shows that the extension really
  // moved the arena's free position.
  EXPECT_EQ(static_cast<char*>(third), static_cast<char*>(second) + 64);
  // `third` is the last block, so no neighbour stands in the way and only the end of the chunk can
  // refuse 1 GiB.
  EXPECT_FALSE(arena.extend(third, 16, 1 << 30));  // past the chunk
}

TEST(ArenaTest, ScopesNestAndRestoreTheArenaBefore) {
  Arena* outside = &current_arena();
  {
    ArenaScope outer;
    EXPECT_EQ(&current_arena(), &outer.arena());
    {
      ArenaScope inner;
      EXPECT_EQ(&current_arena(), &inner.arena());
      {
        // Skips both open scopes, not just the nearest: the current arena becomes the one from
        // before `outer`. Records made here therefore do not go to either scope's arena.
        PermanentArena permanent;
        EXPECT_EQ(&current_arena(), outside);
      }
      // Closing the permanent block returns to `inner`, the arena it interrupted, and not to the
      // outermost one.
      EXPECT_EQ(&current_arena(), &inner.arena());
    }
    EXPECT_EQ(&current_arena(), &outer.arena());
  }
  EXPECT_EQ(&current_arena(), outside);
}

TEST(ArenaTest, RecordsAreMadeInTheCurrentArena) {
  ArenaScope scope;
  // Taken before the identifier is made; the bound below is a floor, as the 100 elements alone
  // need that much.
  const std::size_t before = scope.arena().used();
  TokenTree ident = TokenTree::ident("a_rather_long_identifier", Span::call_site());
  TokenStream stream;
  for (int i = 0; i < 100; ++i) stream.push_back(ident);
  EXPECT_GT(scope.arena().used(), before + 100 * sizeof(TokenTree));
  EXPECT_EQ(ident.text(), "a_rather_long_identifier");
}

// `numbers(4)` is the stream `0 1 2 3`; each element has different text, so a write to a wrong
// slot shows up in the printed form.
TokenStream numbers(int n) {
  TokenStream out;
  for (int i = 0; i < n; ++i) out.push_back(TokenTree::literal(std::to_string(i), Span()));
  return out;
}

// Taking a `TokenSpan` makes this a read-only access, so printing a stream is not itself one of
// the changes under test.
std::string text_of(TokenSpan s) { return std::string(to_string(s)); }

// Every way of changing a stream, done to a copy and to the original in turn: the other one
// keeps what it had.
TEST(ArenaVecTest, ChangingACopyOrTheOriginalLeavesTheOtherAlone) {
  const TokenTree x = TokenTree::ident("x", Span());
  const std::vector<std::pair<const char*, std::function<void(TokenStream&)>>> changes = {
      {"push_back", [&](TokenStream& s) { s.push_back(x); }},
      {"index", [&](TokenStream& s) { s[1] = x; }},
      {"at", [&](TokenStream& s) { s.at(2) = x; }},
      {"front", [&](TokenStream& s) { s.front() = x; }},
      {"back", [&](TokenStream& s) { s.back() = x; }},
      {"begin", [&](TokenStream& s) { *s.begin() = x; }},
      {"data", [&](TokenStream& s) { s.data()[0] = x; }},
      {"rbegin", [&](TokenStream& s) { *s.rbegin() = x; }},
      {"erase", [&](TokenStream& s) { s.erase(s.begin() + 1); }},
      {"erase a range found through a const access",
       [&](TokenStream& s) {
         // If `s` must first take storage of its own, these iterators still point at the old
         // storage, so `erase` has to treat them as positions.
         TokenSpan read = s;
         s.erase(read.begin(), read.begin() + 2);
       }},
      {"insert", [&](TokenStream& s) { s.insert(s.begin(), x); }},
      {"insert a range", [&](TokenStream& s) { s.insert(s.begin() + 1, &x, &x + 1); }},
      {"pop_back then push_back",
       [&](TokenStream& s) {
         // The push lands in the slot the pop gave up. If that slot were shared, the other stream
         // would still count it as its last element, and a write in place would show there.
         s.pop_back();
         s.push_back(x);
       }},
      {"clear then push_back",
       [&](TokenStream& s) {
         s.clear();
         s.push_back(x);
       }},
      {"set_span through an element",
       [&](TokenStream& s) {
         // Leaves the text as it was, which is why the check that something changed also compares
         // the location of the first span.
         s[0].set_span(Span{5, 5});
       }},
  };
  for (const auto& [name, change] : changes) {
    // Runs each change in both directions, since sharing must protect the original from the copy
    // as well as the copy from the original.
    for (bool change_the_copy : {true, false}) {
      TokenStream original = numbers(4);
      TokenStream copy = original;
      const std::string original_text = text_of(original), copy_text = text_of(copy);
      const Span first_span = original[0].span();
      TokenStream& changed = change_the_copy ? copy : original;
      // The view is taken before the change, so the checks read the very storage the kept stream
      // had then.
      TokenSpan kept = change_the_copy ? original : copy;
      change(changed);
      EXPECT_EQ(text_of(kept), original_text) << name << (change_the_copy ? " on the copy" : "");
      EXPECT_EQ(kept[0].span(), first_span) << name;
      EXPECT_NE(text_of(changed) + std::to_string(changed[0].span().location),
                copy_text + std::to_string(first_span.location))
          << name << ": the change did not happen";
    }
  }
}

TEST(ArenaVecTest, CopiesOfCopiesAndNestedGroupsStayApart) {
  const testing::Source source("a (b [c d] e) f");
  TokenStream original = source.tokens();
  TokenStream first = original;
  TokenStream second = first;
  // Down into the group's group of the second copy only.
  testing::edit_contents(second[1], [](TokenStream& group) {
    // `group[1]` is `[c d]` only while `b` is still in front; the erase must come second, or index
    // 1 would be `e`.
    testing::edit_contents(
        group[1], [](TokenStream& inner) { inner.push_back(TokenTree::ident("z", Span())); });
    group.erase(group.begin());
  });
  EXPECT_EQ(to_string(original), "a (b [c d] e) f");
  EXPECT_EQ(to_string(first), "a (b [c d] e) f");
  EXPECT_EQ(to_string(second), "a ([c d z] e) f");
  // And the original changed afterwards leaves both copies as they were.
  testing::edit_contents(original[1], [](TokenStream& group) {
    testing::edit_contents(group[1], [](TokenStream& inner) { inner.clear(); });
  });
  EXPECT_EQ(to_string(first), "a (b [c d] e) f");
  EXPECT_EQ(to_string(second), "a ([c d z] e) f");
  EXPECT_EQ(to_string(original), "a (b [] e) f");
}

TEST(ArenaVecTest, SharedCopiesCostNoStorageUntilChanged) {
  ArenaScope scope;
  // Const, so that no access to it can count as a change and make it separate its storage.
  const TokenStream big = numbers(10'000);
  const std::size_t before = scope.arena().used();
  TokenStream outer;
  // Room for all 1000 groups up front, so the pushes below never grow the vector and any further
  // use of the arena would be a copied stream.
  outer.reserve(1000);
  const TokenTree group = TokenTree::group(Delimiter::Brace, big, Span());
  const std::size_t after_group = scope.arena().used();
  EXPECT_EQ(after_group, before + 1000 * sizeof(TokenTree));  // the reserve only
  for (int i = 0; i < 1000; ++i) outer.push_back(group);
  EXPECT_EQ(scope.arena().used(), after_group);
  // Reading through a const access copies nothing either.
  std::size_t total = 0;
  // Binding by const reference matters: each of the 1000 groups reads the same 10,000 elements,
  // giving a total of ten million without a copy.
  for (const TokenTree& t : outer) total += t.stream().size();
  EXPECT_EQ(total, 10'000u * 1000u);
  EXPECT_EQ(scope.arena().used(), after_group);
}

// Growth is geometric however elements arrive, so that the storage a vector leaves behind
// in the arena stays proportional to its final size, even when other records are made
// between its appends (so that it cannot grow in place).
TEST(ArenaVecTest, AppendingInALoopUsesStorageProportionalToTheResult) {
  const TokenTree t = TokenTree::ident("t", Span());
  const std::vector<std::pair<const char*, void (*)(TokenStream&, const TokenTree&)>> ways = {
      {"push_back", [](TokenStream& s, const TokenTree& x) { s.push_back(x); }},
      {"insert a range at the end",
       [](TokenStream& s, const TokenTree& x) { s.insert(s.end(), &x, &x + 1); }},
      {"insert at the end", [](TokenStream& s, const TokenTree& x) { s.insert(s.end(), x); }},
  };
  for (const auto& [name, add] : ways) {
    ArenaScope scope;
    constexpr std::size_t kCount = 20'000;
    TokenStream stream;
    const std::size_t before = scope.arena().used();
    for (std::size_t i = 0; i < kCount; ++i) {
      add(stream, t);
      // Takes the place right after the vector's block, so a full vector has to move to a new
      // block and leave the old one behind.
      scope.arena().allocate(16);  // something else made between appends
    }
    // Removes the 16-byte blocks from the sum, leaving what the vector used, abandoned blocks
    // included.
    const std::size_t used = scope.arena().used() - before - kCount * 16;
    EXPECT_EQ(stream.size(), kCount) << name;
    // Doubling from 1, for example, would use 1 + 2 + 4 + ... + 32,768 = 65,535 elements, under
    // the 80,000 allowed. Growing by one element each time would use about 200 million.
    EXPECT_LT(used, 4 * kCount * sizeof(TokenTree)) << name;
  }
}

TEST(ArenaVecTest, SyntaxListsCopyTheirElements) {
  SyntaxList original;
  original.push_back(Syntax::token(TokenTree::ident("a", Span())));
  SyntaxList copy = original;
  copy[0].set_token(TokenTree::ident("b", Span()));
  // A mutable view may have found the element through a const access: the copy's
  // elements must already be its own.
  const Syntax* found = &static_cast<const SyntaxList&>(copy)[0];
  // The cast is allowed because `copy` itself is not const, but a write through it gives the list
  // no chance to separate its elements first.
  const_cast<Syntax*>(found)->set_token(TokenTree::ident("c", Span()));
  EXPECT_EQ(original[0].token().text(), "a");
  EXPECT_EQ(copy[0].token().text(), "c");
}

}  // namespace
}  // namespace holdfast::syntax
