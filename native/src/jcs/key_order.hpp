// How canonical JSON orders object members: by their keys compared as
// sequences of UTF-16 code units.
#pragma once
#include <string_view>

namespace vn::jcs {

// Whether key a (UTF-8) sorts before key b.
bool key_before(std::string_view a, std::string_view b) noexcept;

}  // namespace vn::jcs
