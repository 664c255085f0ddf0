// The order in which to apply changes planned together: every change after
// what it waits for, and otherwise as close to declaration order as can be.
#pragma once
#include <string>
#include <vector>

namespace vn::order {

// `after[i]` names the changes that change i waits for. Throws ValueError
// naming a length mismatch, a duplicate, an unknown wait or a loop.
std::vector<std::string> change_order(const std::vector<std::string>& names,
                                      const std::vector<std::vector<std::string>>& after);

}  // namespace vn::order
