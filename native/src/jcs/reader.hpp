// A strict RFC 8259 reader: one value with only space, tab, LF and CR
// around it, at most 127 arrays and objects open at once. Refusals carry a
// reason and the line and column (counted in bytes) where it was found.
#pragma once
#include <string_view>

#include "jcs/value.hpp"

namespace vn::jcs {

// Throws ValueError "not JSON: {reason} at line {L} column {C}".
Value read(std::string_view text);

}  // namespace vn::jcs
