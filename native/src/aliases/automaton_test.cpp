// The automaton's size limit and its order of outputs at one position.
#include <gtest/gtest.h>

#include "aliases/automaton.hpp"
#include "common/error.hpp"

namespace vn::aliases {
namespace {

TEST(Automaton, RefusesToGrowPastItsLimit) {
  try {
    Automaton({"abcdefgh"}, {0}, 40);
    FAIL() << "built past the limit";
  } catch (const ValueError& e) {
    EXPECT_STREQ(e.what(), "the alias list could not be built: the automaton would exceed 40 transitions");
  }
  EXPECT_NO_THROW(Automaton({"abcdefgh"}, {0}, 81));  // 9 states of 9 classes
}

TEST(Automaton, CountsSharedPrefixesOnceAgainstItsStateLimit) {
  // "abc", "abd" and "ab" share their prefixes: the empty one, a, ab, abc, abd.
  EXPECT_NO_THROW(Automaton({"abc", "abd", "ab"}, {0, 1, 2}, Automaton::kMaxEntries, 5));
  try {
    Automaton({"abc", "abd", "ab", "b"}, {0, 1, 2, 3}, Automaton::kMaxEntries, 5);
    FAIL() << "built past the limit";
  } catch (const ValueError& e) {
    EXPECT_STREQ(e.what(), "the alias list could not be built: the automaton would exceed 5 states");
  }
}

TEST(Automaton, ReportsLongestFirstAndEqualPatternsInOrder) {
  const Automaton a({"abc", "bc", "c", "bc"}, {0, 1, 2, 3});
  Automaton::State s = Automaton::kStart;
  for (const unsigned char b : std::string("abc")) s = a.step(s, b);
  ASSERT_TRUE(Automaton::has_output(s));
  std::vector<std::pair<int64_t, uint32_t>> seen;
  a.outputs(s, [&](int64_t id, uint32_t length) {
    seen.emplace_back(id, length);
    return false;
  });
  EXPECT_EQ(seen, (std::vector<std::pair<int64_t, uint32_t>>{{0, 3}, {1, 2}, {3, 2}, {2, 1}}));
}

}  // namespace
}  // namespace vn::aliases
