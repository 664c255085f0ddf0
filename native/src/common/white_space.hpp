// Trimming text that people type or paste: characters with the Unicode
// White_Space property (space, tab, line breaks, no-break and ideographic
// spaces and the like) off both ends.
#pragma once
#include <string_view>

namespace vn {

// `text` is UTF-8; a malformed byte ends the trimming on its side.
std::string_view trim_white_space(std::string_view text) noexcept;

}  // namespace vn
