// A picture's width and height read from its header, without decoding.
#pragma once
#include <cstdint>
#include <optional>
#include <string_view>

namespace vn::files {

struct Size {
  uint32_t width;
  uint32_t height;
};

// The size of a PNG, JPEG, GIF or WebP when its header holds it; nullopt
// otherwise (always for PDF and text). Throws ValueError for a refused kind.
std::optional<Size> dimensions(std::string_view data);

}  // namespace vn::files
