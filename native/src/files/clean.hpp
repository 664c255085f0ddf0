// Removing the hidden metadata that pictures carry (location, device,
// time) while keeping the picture itself byte for byte.
#pragma once
#include <string>
#include <string_view>

#include "files/assembly.hpp"

namespace vn::files {

// The cleaned PNG, JPEG or WebP; GIF, PDF and text come back as a copy.
// Throws ValueError for a refused kind or a damaged picture. The result
// refers to `data`, which must outlive it.
Assembly clean_pieces(std::string_view data);
std::string clean(std::string_view data);

// One cleaner per picture format; each expects the format's signature.
Assembly clean_png(std::string_view data);
Assembly clean_jpeg(std::string_view data);
Assembly clean_webp(std::string_view data);

}  // namespace vn::files
