// Strict UTF-8 validation (no overlongs, no surrogates, nothing above U+10FFFF),
// and paths as UTF-8 text.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace vostrelane {

bool is_valid_utf8(std::string_view bytes);

// The path's text in UTF-8 on Windows; its bytes as they are on POSIX.
inline std::string utf8_path(const std::filesystem::path& path) {
    const auto text = path.u8string();
    return std::string(text.begin(), text.end());
}

}  // namespace vostrelane
