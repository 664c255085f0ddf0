// The configuration diff's result: one dict per change, in the order of
// the changes.
#pragma once
#include <vector>

#include "diff/config_diff.hpp"
#include "py/python.hpp"

namespace vn::py {

PyObject* change_list(const std::vector<diff::Change>& changes);

}  // namespace vn::py
