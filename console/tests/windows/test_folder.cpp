#include "test_folder.hpp"

#include <windows.h>

#include "paths.hpp"

namespace fs = std::filesystem;

namespace vostrelane::testing {

ScratchFolder::ScratchFolder(const std::string& name)
    : path_(fs::temp_directory_path() / (name + "-" + std::to_string(::GetCurrentProcessId()))) {
    fs::remove_all(path_);
    fs::create_directories(path_);
}

ScratchFolder::~ScratchFolder() {
    std::error_code ignored;
    fs::remove_all(path_, ignored);
}

fs::path fake_platform() { return executable_folder() / "fake_platform.exe"; }

}  // namespace vostrelane::testing
