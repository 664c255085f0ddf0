// Comparing rows read in place while their identities are first read: the
// two readings are walked side by side, and an after row is compared at
// once with a before row near the same place that has its identity, while
// both rows are at hand. The pairing by identity decides afterwards which
// of these comparisons count; any other pair is compared when asked for.
#pragma once
#include <cstddef>

#include "common/scratch.hpp"
#include "py/diff_plain.hpp"

namespace vn::py {

class LockstepComparisons {
 public:
  LockstepComparisons(PlainRows& before, PlainRows& after, TextChecks& checks);

  // Whether before row i and after row j convert to the same fields.
  bool same(std::size_t i, std::size_t j);

 private:
  PlainRows& before_;
  PlainRows& after_;
  TextChecks& checks_;
  struct Compared {
    std::size_t before;  // kNone when the walk compared nothing with this after row
    bool same;
  };
  static constexpr std::size_t kNone = static_cast<std::size_t>(-1);
  Scratch<Compared> compared_;  // one per after row
};

}  // namespace vn::py
