// Where the console finds things: its own folder, the delivered interpreter,
// the platform's working folder, the per-user data folder and the log folder.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace vostrelane {

// runtime/python/python.exe, then runtime/python/bin/python3: the first that
// exists and is not a folder.
std::optional<std::filesystem::path> find_interpreter(const std::filesystem::path& executable_folder);

// runtime/app beside the executable, whichever interpreter was chosen.
std::filesystem::path platform_working_folder(const std::filesystem::path& executable_folder);

inline constexpr const char* kStopFileName = "runtime.stop";
inline constexpr std::string_view kStopFileContent = "stop";

// The rest comes from the OS layer.

// The folder of the running executable; throws std::filesystem::filesystem_error
// (or std::system_error).
std::filesystem::path executable_folder();

// POSIX: folders from the environment count only when absolute; "~" is $HOME
// when that is absolute, else the account's home folder.
// Windows: the LocalAppData known folder.

// $XDG_DATA_HOME/<application id>, else ~/.local/share/<application id>; on
// Windows LocalAppData\<application id>. Throws std::runtime_error when it
// cannot be found.
std::filesystem::path user_data_folder();

// $XDG_CACHE_HOME/<application id>, else ~/.cache/<application id>; on
// Windows LocalAppData\<application id>\cache. Throws std::runtime_error when
// it cannot be found.
std::filesystem::path user_cache_folder();

// The folder the platform keeps its log in, as the platform itself works it
// out ($VOSTRELANE_DATA_DIR, else $XDG_DATA_HOME/Vostrelane, else
// ~/.local/share/Vostrelane), or on Windows as the person reads it:
// %LOCALAPPDATA%\Vostrelane\logs.
std::string platform_log_folder();

}  // namespace vostrelane
