// Where a file that the page saves for the person goes: a plain name in the
// download folder, beside (never over) a file of the same name.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace vostrelane {

// The page's suggested name as a single file name: folders, NUL and control
// characters cannot steer it elsewhere; an empty or dot-only name becomes "download".
std::string download_file_name(std::string_view suggested);

// `folder`/`name`, or, when that is taken, "stem (1).ext", "stem (2).ext", …
std::filesystem::path unused_path_in(const std::filesystem::path& folder, const std::string& name);

}  // namespace vostrelane
