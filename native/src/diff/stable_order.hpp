// The rows that kept their order between two readings: the longest strictly
// increasing run of before positions, taken in after order.
#pragma once
#include <cstddef>
#include <vector>

namespace vn::diff {

// For each entry of `before_positions` (in after order), whether it belongs
// to the stable run found by patience sorting.
std::vector<bool> stable_run(const std::vector<std::size_t>& before_positions);

}  // namespace vn::diff
