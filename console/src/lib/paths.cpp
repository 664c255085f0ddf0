// Where the delivered runtime sits beside the executable.
#include "paths.hpp"

namespace fs = std::filesystem;

namespace vostrelane {

std::optional<fs::path> find_interpreter(const fs::path& folder) {
    // The Windows layout is tried first. The error_code overloads keep a failing check from
    // throwing.
    for (const auto& candidate : {folder / "runtime" / "python" / "python.exe", folder / "runtime" / "python" / "bin" / "python3"}) {
        std::error_code error;
        // A folder at that path is passed over for the next candidate.
        if (fs::exists(candidate, error) && !fs::is_directory(candidate, error)) return candidate;
    }
    return std::nullopt;
}

fs::path platform_working_folder(const fs::path& folder) {
    return folder / "runtime" / "app";
}

}  // namespace vostrelane
