// The characters a person cannot see that ingress cleaning removes: C0 and
// C1 controls (but tab, line feed and carriage return), zero-width and
// direction-control characters, invisible fillers, variation selectors and
// tag characters.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>

namespace vn::ingress {

constexpr bool is_invisible(char32_t cp) noexcept {
  if (cp < 0x20) return cp != 0x09 && cp != 0x0A && cp != 0x0D;
  if (cp < 0x7F) return false;
  if (cp <= 0x9F) return true;
  switch (cp) {
    case 0x00AD: case 0x034F: case 0x061C: case 0x115F: case 0x1160: case 0x180E: case 0x3164: case 0xFEFF:
    case 0xFFA0:
      return true;
    default:
      break;
  }
  return (cp >= 0x200B && cp <= 0x200F) || (cp >= 0x202A && cp <= 0x202E) || (cp >= 0x2060 && cp <= 0x2064) ||
         (cp >= 0x2066 && cp <= 0x2069) || (cp >= 0xFE00 && cp <= 0xFE0F) || (cp >= 0xFFF9 && cp <= 0xFFFC) ||
         (cp >= 0xE0000 && cp <= 0xE007F) || (cp >= 0xE0100 && cp <= 0xE01EF);
}

// How many invisible characters well-formed UTF-8 text holds.
std::size_t count_invisible(std::string_view text) noexcept;

struct Cleaned {
  std::string text;
  std::size_t removed = 0;  // characters, not bytes
};
Cleaned clean_text(std::string_view text);

// Values may lie at most this many containers below the top value.
inline constexpr int kMaxDepth = 64;
inline constexpr const char* kTooDeep = "the payload is nested too deeply to be read safely";

}  // namespace vn::ingress
