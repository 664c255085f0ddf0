// The per-user folders of the console on POSIX (the XDG base directories).
#include "paths.hpp"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <stdexcept>

#include "settings.hpp"

namespace fs = std::filesystem;

namespace vostrelane {

namespace {

// A folder named by the environment counts only when absolute: a relative one
// would mean another folder from every working folder (the XDG rule).
std::optional<fs::path> environment_path(const char* name) {
    const char* value = std::getenv(name);
    if (value == nullptr || *value != '/') return std::nullopt;
    return fs::path(value);
}

// $HOME, else the home folder of this user's account.
std::optional<fs::path> home() {
    if (auto home = environment_path("HOME")) return home;
    const passwd* account = ::getpwuid(::getuid());
    if (account == nullptr || account->pw_dir == nullptr || account->pw_dir[0] != '/') return std::nullopt;
    return fs::path(account->pw_dir);
}

std::optional<fs::path> data_home() {
    if (auto xdg = environment_path("XDG_DATA_HOME")) return xdg;
    if (auto folder = home()) return *folder / ".local" / "share";
    return std::nullopt;
}

}  // namespace

fs::path executable_folder() {
    return fs::read_symlink("/proc/self/exe").parent_path();
}

fs::path user_data_folder() {
    auto base = data_home();
    if (!base) throw std::runtime_error("the per-user data folder cannot be found: no absolute XDG_DATA_HOME, HOME or home folder of this account");
    return *base / std::string(kAppIdentifier);
}

fs::path user_cache_folder() {
    if (auto xdg = environment_path("XDG_CACHE_HOME")) return *xdg / std::string(kAppIdentifier);
    if (auto folder = home()) return *folder / ".cache" / std::string(kAppIdentifier);
    throw std::runtime_error("the per-user cache folder cannot be found: no absolute XDG_CACHE_HOME, HOME or home folder of this account");
}

std::string platform_log_folder() {
    if (auto explicit_folder = environment_path("VOSTRELANE_DATA_DIR")) return (*explicit_folder / "logs").string();
    if (auto base = data_home()) return (*base / "Vostrelane" / "logs").string();
    return "~/.local/share/Vostrelane/logs";
}

}  // namespace vostrelane
