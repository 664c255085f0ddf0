#include "test_folder.hpp"

#include <windows.h>

#include "paths.hpp"

namespace fs = std::filesystem;

namespace vostrelane::testing {

// One folder per test: Wine reuses process ids, and a process that has just
// ended may hold its working folder a moment longer.
ScratchFolder::ScratchFolder(const std::string& name) {
    static int made = 0;
    path_ = fs::temp_directory_path() /
            (name + "-" + std::to_string(::GetCurrentProcessId()) + "-" + std::to_string(::GetTickCount64()) + "-" +
             std::to_string(++made));
    fs::create_directories(path_);
}

ScratchFolder::~ScratchFolder() {
    for (int attempt = 0; attempt < 40; ++attempt) {
        std::error_code failed;
        fs::remove_all(path_, failed);
        if (!failed) return;
        ::Sleep(50);
    }
}

fs::path fake_platform() { return executable_folder() / "fake_platform.exe"; }

}  // namespace vostrelane::testing
