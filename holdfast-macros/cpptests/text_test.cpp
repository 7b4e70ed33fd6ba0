// Text made in the arena: pieces, the builder, and internal-error messages.
#include "syntax/text.hpp"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <string>

#include "syntax/internal_error.hpp"

namespace holdfast::syntax {
namespace {

// The expected texts are literals, while got is a view of text that cat made, so that text has to
// outlive the initialiser of the table.
TEST(Text, PiecesAreStringsCharactersAndDecimalNumbers) {
  struct Case {
    std::string_view got;
    std::string_view expected;
  };
  const std::string owned = "owned";
  // No pieces, or an empty view among them, add nothing. A char is written as itself but 0 as a
  // digit, and INT_MIN is included because its magnitude does not fit in an int.
  const Case cases[] = {
      {cat({}), ""},
      {cat({"a", std::string_view(), "b"}), "ab"},
      {cat({std::string_view(owned), '#', 'x'}), "owned#x"},
      {cat({0}), "0"},
      {cat({std::uint32_t{4294967295u}}), "4294967295"},
      {cat({std::size_t{18446744073709551615u}}), "18446744073709551615"},
      {cat({-1, " ", -42}), "-1 -42"},
      {cat({INT_MIN}), "-2147483648"},
      {cat({LLONG_MIN}), "-9223372036854775808"},
      {cat({"line ", 3, ":", 14}), "line 3:14"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.got, c.expected);
}

TEST(Text, TheBuilderAppendsInOrderAndKeepsEarlierTexts) {
  TextBuilder first;
  first.append("a").append({'b', 1, "c"});
  const std::string_view done = first.view();
  TextBuilder second;
  // Filled one character at a time while done still views the first builder's text, so growth that
  // reused that storage would change done.
  for (int i = 0; i < 1000; ++i) second.append('x');
  EXPECT_EQ(done, "ab1c");
  EXPECT_EQ(second.view().size(), 1000u);
  EXPECT_EQ(second.view().find_first_not_of('x'), std::string_view::npos);
}

TEST(InternalErrors, KeepTheirMessageOutsideTheArenaAndCutALongOneShort) {
  // Caught after the scope where the text was made is gone, as at the entry.
  bool caught = false;
  try {
    ArenaScope scope;
    // Unwinding destroys the scope before the handler runs, so a message still pointing into the
    // arena would dangle there.
    internal_error(cat({"broken at ", 7}));
  } catch (const InternalError& e) {
    EXPECT_EQ(e.message(), "internal error: broken at 7");
    caught = true;
  }
  // Fails if internal_error returned normally, since the checks in the handler would then be
  // skipped silently.
  EXPECT_TRUE(caught);

  const std::string long_text(10000, 'y');
  caught = false;
  try {
    internal_error(long_text);
  } catch (const InternalError& e) {
    EXPECT_EQ(e.message().substr(0, kInternalErrorPrefix.size()), kInternalErrorPrefix);
    // The result is shorter than the 10000 characters passed in even with the prefix added, so the
    // cut falls in the text and the prefix stays whole.
    EXPECT_LT(e.message().size(), long_text.size());
    EXPECT_EQ(e.message().find_first_not_of('y', kInternalErrorPrefix.size()),
              std::string_view::npos);
    caught = true;
  }
  EXPECT_TRUE(caught);
  const InternalError joined("uncaught C++ exception: ", "bad thing");
  EXPECT_EQ(joined.message(), "internal error: uncaught C++ exception: bad thing");
}

}  // namespace
}  // namespace holdfast::syntax
