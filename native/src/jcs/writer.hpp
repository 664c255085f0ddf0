// The canonical form of RFC 8785 (JCS): no white space, members sorted by
// their keys as UTF-16 code units, numbers as ECMAScript writes them,
// strings with the fewest escapes.
#pragma once
#include <string>
#include <string_view>

#include "jcs/value.hpp"

namespace vn::jcs {

std::string write(const Value& v);

// Reads a JSON text and writes its canonical form.
std::string canonicalize(std::string_view text);

}  // namespace vn::jcs
