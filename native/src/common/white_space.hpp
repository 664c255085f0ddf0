// White space as Unicode (and Python's str.isspace) defines it.
#pragma once
#include <string_view>

namespace vn {

inline bool is_white_space(char32_t c) noexcept {
  return (c >= 0x09 && c <= 0x0D) || (c >= 0x1C && c <= 0x20) || c == 0x85 || c == 0xA0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F ||
         c == 0x3000;
}

// `s` without white space at either end (well-formed UTF-8 in, a view out).
std::string_view trim_space(std::string_view s) noexcept;

}  // namespace vn
