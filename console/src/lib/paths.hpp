// Where the console finds things: its own folder, the delivered interpreter,
// the platform's working folder, the per-user data folder and the log folder.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace vostrelane {

// The folder of the running executable; throws std::filesystem::filesystem_error.
std::filesystem::path executable_folder();

// runtime/python/python.exe, then runtime/python/bin/python3: the first that
// exists and is not a folder.
std::optional<std::filesystem::path> find_interpreter(const std::filesystem::path& executable_folder);

// runtime/app beside the executable, whichever interpreter was chosen.
std::filesystem::path platform_working_folder(const std::filesystem::path& executable_folder);

// Folders from the environment count only when absolute; "~" is $HOME when
// that is absolute, else the account's home folder.

// $XDG_DATA_HOME/<application id>, else ~/.local/share/<application id>;
// throws std::runtime_error when neither can be found.
std::filesystem::path user_data_folder();

// $XDG_CACHE_HOME/<application id>, else ~/.cache/<application id>; throws
// std::runtime_error when neither can be found.
std::filesystem::path user_cache_folder();

inline constexpr const char* kStopFileName = "runtime.stop";
inline constexpr std::string_view kStopFileContent = "stop";

// The folder the platform keeps its log in, as the platform itself works it
// out ($VOSTRELANE_DATA_DIR, else $XDG_DATA_HOME/Vostrelane, else ~/.local/share/Vostrelane).
std::string platform_log_folder();

}  // namespace vostrelane
