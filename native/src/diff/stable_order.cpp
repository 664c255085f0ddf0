// Patience sorting: piles whose tops increase; each entry goes on the
// leftmost pile whose top is not smaller, linked to the top of the pile to
// its left; the chain from the last pile's top is the run.
#include "diff/stable_order.hpp"

#include <algorithm>

#include "common/scratch.hpp"

namespace vn::diff {

std::vector<bool> stable_run(const std::vector<std::size_t>& before_positions) {
  constexpr std::size_t kNone = static_cast<std::size_t>(-1);
  const std::size_t n = before_positions.size();
  Scratch<std::size_t> top_list, link_list;
  std::vector<std::size_t>& tops = *top_list;  // entry index on top of each pile
  std::vector<std::size_t>& link = *link_list;
  link.assign(n, kNone);
  tops.reserve(n);
  for (std::size_t i = 0; i < n; ++i) {
    // Mostly the order holds: an entry above the last top starts a new pile.
    if (tops.empty() || before_positions[tops.back()] < before_positions[i]) {
      if (!tops.empty()) link[i] = tops.back();
      tops.push_back(i);
      continue;
    }
    const auto pile = std::lower_bound(tops.begin(), tops.end(), before_positions[i],
                                       [&](std::size_t top, std::size_t value) { return before_positions[top] < value; });
    const auto at = static_cast<std::size_t>(pile - tops.begin());
    if (at > 0) link[i] = tops[at - 1];
    if (pile == tops.end()) tops.push_back(i);
    else *pile = i;
  }
  std::vector<bool> stable(n, false);
  for (std::size_t i = tops.empty() ? kNone : tops.back(); i != kNone; i = link[i]) stable[i] = true;
  return stable;
}

}  // namespace vn::diff
