// Scratch folders and the stand-in platform for the Windows tests.
#pragma once

#include <filesystem>
#include <string>

namespace vostrelane::testing {

// A new folder under the temporary folder, removed with the object.
class ScratchFolder {
public:
    explicit ScratchFolder(const std::string& name);
    ~ScratchFolder();
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

// fake_platform.exe, built beside the test programs.
std::filesystem::path fake_platform();

}  // namespace vostrelane::testing
