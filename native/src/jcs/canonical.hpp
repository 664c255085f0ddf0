// RFC 8785 (JCS) canonical JSON in one pass: a strict RFC 8259 reader that
// writes the canonical form as it reads. At most 127 arrays and objects may
// be open at once; refusals carry a reason and the line and column (counted
// in bytes) where it was found.
#pragma once
#include <string>
#include <string_view>

namespace vn::jcs {

// Throws ValueError "not JSON: {reason} at line {L} column {C}".
std::string canonicalize(std::string_view text);

}  // namespace vn::jcs
