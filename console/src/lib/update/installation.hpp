// An installed console on Linux: ROOT/versions/<version>/ holds one copy (the
// dist/ layout) and the link ROOT/current names the one that runs, started as
// ROOT/current/vostrelane_console.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "read_only_file.hpp"

namespace vostrelane::update {

inline constexpr const char* kProgramName = "vostrelane_console";

// ROOT, when `program_folder` is the copy that ROOT/current names; nothing for
// any other copy (a developer build, dist/), which does not update itself.
std::optional<std::filesystem::path> installation_root(const std::filesystem::path& program_folder);

// The version folder's name that ROOT/current names, or nothing.
std::optional<std::string> current_version(const std::filesystem::path& root);

// Points ROOT/current at versions/<version> atomically (a new link renamed
// over the old one). Throws std::filesystem::filesystem_error.
void point_current(const std::filesystem::path& root, const std::string& version);

// Extracts the package open as `file` (a .tar.gz of the dist/ layout) into a
// partial folder, renames it versions/<version> and points current at it.
// Any failure removes the partial folder and leaves current as it was.
// Throws UpdateError ("the update package was refused: …").
void install_package(const ReadOnlyFile& file, const std::filesystem::path& root, const std::string& version);

// Removes every version but the one current names, and partial folders left
// by an interrupted install. Failures are ignored: it runs again next time.
void remove_other_versions(const std::filesystem::path& root);

}  // namespace vostrelane::update
