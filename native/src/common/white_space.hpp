// White space as the interpreter's str.isspace() sees it: Unicode
// White_Space plus the ASCII information separators U+001C to U+001F.
#pragma once
#include <string_view>

namespace vn {

constexpr bool is_space(char32_t cp) noexcept {
  if (cp >= 0x09 && cp <= 0x0D) return true;
  if (cp >= 0x1C && cp <= 0x20) return true;
  switch (cp) {
    case 0x85: case 0xA0: case 0x1680: case 0x2028: case 0x2029: case 0x202F: case 0x205F: case 0x3000:
      return true;
    default:
      return cp >= 0x2000 && cp <= 0x200A;
  }
}

// `s` without white space at either end (well-formed UTF-8 in, a view out).
std::string_view trim_space(std::string_view s) noexcept;

}  // namespace vn
