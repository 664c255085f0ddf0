// The per-user folders: a relative folder from the environment is ignored, so
// every folder the console names or hands to the platform is absolute.
#include <gtest/gtest.h>

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <map>
#include <optional>

#include "paths.hpp"

namespace vostrelane {
namespace {

namespace fs = std::filesystem;

// Sets the variables for one case and puts the old values back afterwards.
class ScopedEnvironment {
public:
    // Records each variable's current value, nullopt when unset, before setting or unsetting it,
    // so a case can ask for a variable to be absent.
    explicit ScopedEnvironment(const std::map<std::string, std::optional<std::string>>& values) {
        for (const auto& [name, value] : values) {
            const char* old = std::getenv(name.c_str());
            saved_[name] = old ? std::optional<std::string>(old) : std::nullopt;
            set(name, value);
        }
    }
    // Restores every recorded variable, unsetting those that were absent before.
    ~ScopedEnvironment() {
        for (const auto& [name, value] : saved_) set(name, value);
    }

private:
    static void set(const std::string& name, const std::optional<std::string>& value) {
        // The third argument 1 overwrites any existing value.
        if (value) ::setenv(name.c_str(), value->c_str(), 1);
        else ::unsetenv(name.c_str());
    }
    std::map<std::string, std::optional<std::string>> saved_;
};

// The home from the account's password entry, which is the expected base whenever HOME is unset or
// relative.
const fs::path kAccountHome = ::getpwuid(::getuid())->pw_dir;

// The four optionals are one case's environment, nullopt meaning unset; data, cache and logs are
// the folders it must give.
struct Folders {
    const char* name;
    std::optional<std::string> xdg_data, xdg_cache, home, data_dir;
    fs::path data, cache;
    std::string logs;
};

void PrintTo(const Folders& value, std::ostream* out) { *out << value.name; }

class UserFolders : public ::testing::TestWithParam<Folders> {};

TEST_P(UserFolders, AreAbsoluteWhateverTheEnvironmentSays) {
    const auto& c = GetParam();
    ScopedEnvironment environment({{"XDG_DATA_HOME", c.xdg_data},
                                   {"XDG_CACHE_HOME", c.xdg_cache},
                                   {"HOME", c.home},
                                   {"VOSTRELANE_DATA_DIR", c.data_dir}});
    EXPECT_EQ(user_data_folder(), c.data);
    EXPECT_EQ(user_cache_folder(), c.cache);
    EXPECT_EQ(platform_log_folder(), c.logs);
}

// Relative XDG folders fall back to HOME, and a relative or missing HOME falls back to the
// account's home. VOSTRELANE_DATA_DIR changes only the log folder, to <dir>/logs:
// "platform_folder" gives /srv/vostrelane/logs while data stays under /x/share. A relative one is
// ignored, leaving logs in the data home's Vostrelane folder.
INSTANTIATE_TEST_SUITE_P(
    Environments, UserFolders,
    ::testing::Values(
        Folders{"xdg", "/x/share", "/x/cache", "/h", std::nullopt, "/x/share/net.vostrelane.console",
                "/x/cache/net.vostrelane.console", "/x/share/Vostrelane/logs"},
        Folders{"home_only", std::nullopt, std::nullopt, "/h", std::nullopt, "/h/.local/share/net.vostrelane.console",
                "/h/.cache/net.vostrelane.console", "/h/.local/share/Vostrelane/logs"},
        Folders{"relative_xdg", "share", "cache", "/h", std::nullopt, "/h/.local/share/net.vostrelane.console",
                "/h/.cache/net.vostrelane.console", "/h/.local/share/Vostrelane/logs"},
        Folders{"relative_home", std::nullopt, std::nullopt, "home", std::nullopt,
                kAccountHome / ".local/share/net.vostrelane.console", kAccountHome / ".cache/net.vostrelane.console",
                (kAccountHome / ".local/share/Vostrelane/logs").string()},
        Folders{"no_home", std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                kAccountHome / ".local/share/net.vostrelane.console", kAccountHome / ".cache/net.vostrelane.console",
                (kAccountHome / ".local/share/Vostrelane/logs").string()},
        Folders{"platform_folder", "/x/share", "/x/cache", "/h", "/srv/vostrelane", "/x/share/net.vostrelane.console",
                "/x/cache/net.vostrelane.console", "/srv/vostrelane/logs"},
        Folders{"relative_platform_folder", "/x/share", "/x/cache", "/h", "data", "/x/share/net.vostrelane.console",
                "/x/cache/net.vostrelane.console", "/x/share/Vostrelane/logs"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vostrelane
