/*
 * Checks how an error turns into a compile_error! call whose tokens point back at the faulty code,
 * and how a span's two halves, location and resolution, are combined independently. Spans built
 * from small distinct indices show which input each half came from.
 */
#include "syntax/token.hpp"

#include <gtest/gtest.h>

#include "syntax/error.hpp"

namespace holdfast::syntax {
namespace {

TEST(ErrorTest, CompileErrorPutsStartSpanOnPathAndEndSpanOnBraces) {
  Span start = Span::from_index(3), end = Span::from_index(7);
  TokenStream out = Error::spanning(start, end, "bad \"thing\"").to_compile_error();
  EXPECT_EQ(to_string(out), ":: core :: compile_error ! {\"bad \\\"thing\\\"\"}");
  ASSERT_EQ(out.size(), 8u);
  // Shown where the error is, resolved at the macro's edition, whatever the user's is.
  const Span shown_at_start{start.location, Span::kMixedSite};
  const Span shown_at_end{end.location, Span::kMixedSite};
  // Each :: is two punct tokens, so the path and the ! take indices 0 to 6 and the brace group is
  // token 7.
  for (std::size_t i = 0; i < 7; ++i) EXPECT_EQ(out[i].span(), shown_at_start) << i;
  EXPECT_EQ(out[7].span(), shown_at_end);
  EXPECT_EQ(out[7].stream()[0].span(), shown_at_end);
}

TEST(ErrorTest, CoveringNothingIsAtCallSite) {
  Error e = Error::covering({}, "m");
  EXPECT_TRUE(e.messages()[0].start.is_call_site());
  EXPECT_TRUE(e.messages()[0].end.is_call_site());
}

TEST(SpanTest, LocatedAtAndResolvedAtCompose) {
  Span a = Span::from_index(4), b = Span::from_index(9);
  EXPECT_EQ(Span::call_site().located_at(a), (Span{4, 0}));
  EXPECT_EQ(a.resolved_at(Span::call_site()), (Span{4, 0}));
  // Only the location is replaced, by 9 and then by the call site's 0, while the resolution stays
  // 4.
  EXPECT_EQ(a.located_at(b).located_at(Span::call_site()), (Span{0, 4}));
  EXPECT_EQ(a.join(b), a);
}

}  // namespace
}  // namespace holdfast::syntax
