// Download names: the last part of the suggestion, cleaned, and numbered when taken.
#include "download_file.hpp"

namespace fs = std::filesystem;

namespace vostrelane {

std::string download_file_name(std::string_view suggested) {
    const auto slash = suggested.find_last_of('/');
    if (slash != std::string_view::npos) suggested.remove_prefix(slash + 1);
    std::string name;
    for (const char c : suggested) {
        const auto byte = static_cast<unsigned char>(c);
        name += byte < 0x20 || byte == 0x7f ? '_' : c;
    }
    if (name.find_first_not_of('.') == std::string::npos) return "download";
    return name;
}

fs::path unused_path_in(const fs::path& folder, const std::string& name) {
    auto candidate = folder / name;
    const auto stem = fs::path(name).stem().string();
    const auto extension = fs::path(name).extension().string();
    for (int n = 1;; ++n) {
        std::error_code error;
        // A dangling link counts as taken too: writing through it would land elsewhere.
        if (!fs::exists(fs::symlink_status(candidate, error))) return candidate;
        candidate = folder / (stem + " (" + std::to_string(n) + ")" + extension);
    }
}

}  // namespace vostrelane
