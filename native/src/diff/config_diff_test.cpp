// The stable run, the pairing of shared identities and row normalising.
#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <random>

#include "diff/config_diff.hpp"
#include "diff/stable_order.hpp"

namespace vn::diff {
namespace {

std::vector<std::size_t> picked(const std::vector<std::size_t>& positions) {
  const auto stable = stable_run(positions);
  std::vector<std::size_t> out;
  for (std::size_t i = 0; i < positions.size(); ++i)
    if (stable[i]) out.push_back(positions[i]);
  return out;
}

// The longest strictly increasing subsequence, by the quadratic method.
std::size_t longest_run(const std::vector<std::size_t>& v) {
  std::vector<std::size_t> best(v.size(), 1);
  std::size_t longest = 0;
  for (std::size_t i = 0; i < v.size(); ++i) {
    for (std::size_t j = 0; j < i; ++j)
      if (v[j] < v[i]) best[i] = std::max(best[i], best[j] + 1);
    longest = std::max(longest, best[i]);
  }
  return longest;
}

TEST(StableRun, KnownOrders) {
  struct Case {
    std::vector<std::size_t> positions;
    std::vector<std::size_t> run;
  };
  const std::vector<Case> cases = {
      {{}, {}},
      {{0, 1, 2}, {0, 1, 2}},
      {{1, 0, 2, 3, 4}, {0, 2, 3, 4}},  // a swap leaves the earlier row out
      {{4, 0, 1, 2, 3}, {0, 1, 2, 3}},  // the last row moved to the front
      {{1, 2, 3, 4, 0}, {1, 2, 3, 4}},  // the first row moved to the end
      {{2, 1, 0}, {0}},
  };
  for (const auto& c : cases) EXPECT_EQ(picked(c.positions), c.run);
}

TEST(StableRun, IsALongestIncreasingRunOfRandomOrders) {
  std::mt19937 rng(42);
  for (int round = 0; round < 300; ++round) {
    std::vector<std::size_t> v(rng() % 12);
    std::iota(v.begin(), v.end(), 0);
    std::shuffle(v.begin(), v.end(), rng);
    const auto run = picked(v);
    EXPECT_TRUE(std::is_sorted(run.begin(), run.end()));
    EXPECT_EQ(std::adjacent_find(run.begin(), run.end()), run.end());
    EXPECT_EQ(run.size(), longest_run(v));
  }
}

TEST(MatchRows, SharedIdentitiesPairByOccurrence) {
  const std::vector<std::string_view> before = {"x", "y", "x", "x"};
  const std::vector<std::string_view> after = {"x", "x", "z", "y"};
  const Matching m = match_rows(before, after, true);
  EXPECT_EQ(m.removed, std::vector<std::size_t>{3});
  EXPECT_EQ(m.added, std::vector<std::size_t>{2});
  ASSERT_EQ(m.pairs.size(), 3u);
  EXPECT_EQ(m.pairs[0].before, 0u);
  EXPECT_EQ(m.pairs[1].before, 2u);
  EXPECT_EQ(m.pairs[2].before, 1u);
  EXPECT_TRUE(m.pairs[1].moved);  // the run keeps before positions 0 and 1
  EXPECT_FALSE(m.pairs[2].moved);
}

TEST(IdHash, EveryByteCounts) {
  // Texts of every length up to two words, each byte changed in turn.
  for (std::size_t n = 0; n <= 16; ++n) {
    const std::string text(n, 'a');
    EXPECT_EQ(id_hash(text), id_hash(std::string(n, 'a')));
    EXPECT_NE(id_hash(text), id_hash(text + 'a'));
    for (std::size_t i = 0; i < n; ++i) {
      std::string other = text;
      other[i] = 'b';
      EXPECT_NE(id_hash(other), id_hash(text)) << n << " " << i;
    }
  }
}

TEST(NormaliseRow, SortsByBytesAndKeepsTheLastOfEqualNames) {
  std::vector<Field> row = {{"b", "1"}, {"\xC3\xA9", "2"}, {"a", "3"}, {"b", "4"}, {"Z", "5"}};
  row.resize(normalise_row(row.data(), row.size()));
  ASSERT_EQ(row.size(), 4u);
  EXPECT_EQ(row[0].name, "Z");
  EXPECT_EQ(row[1].name, "a");
  EXPECT_EQ(row[2].name, "b");
  EXPECT_EQ(row[2].value, "4");
  EXPECT_EQ(row[3].name, "\xC3\xA9");
}

}  // namespace
}  // namespace vn::diff
