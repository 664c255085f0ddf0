/*
 * Builds the update setup from the compiled release settings, and lets test programs override
 * parts of it from `update-test.json` beside the program.
 */
#include "update/update_setup.hpp"

#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "settings.hpp"
#include "update/installation.hpp"
#include "update/release_settings.hpp"

namespace vostrelane::update {

UpdateSetup release_update_setup(const std::filesystem::path& program_folder,
                                 const std::filesystem::path& data_folder) {
    UpdateSetup setup;
    setup.running_version = std::string(kVersion);
    setup.endpoint = std::string(kReleaseEndpoint);
    setup.public_key = std::string(kReleasePublicKey);
    // Empty when `installation_root` finds none, which makes `updates_itself` false.
    setup.root = installation_root(program_folder);
    setup.downloads = data_folder / "updates";
    return setup;
}

UpdateSetup with_test_settings(UpdateSetup setup, const std::filesystem::path& program_folder) {
    std::ifstream file(program_folder / "update-test.json");
    // A missing or unreadable file leaves the setup unchanged.
    if (!file) return setup;
    std::stringstream text;
    text << file.rdbuf();
    // Parsed without exceptions: invalid JSON yields a discarded value, which is not an object and
    // so throws below.
    const auto settings = nlohmann::json::parse(text.str(), nullptr, false);
    if (!settings.is_object()) throw std::runtime_error("update-test.json is not a JSON object");
    const auto take = [&settings](const char* name, std::string& into) {
        // Absent keys and non-string values are skipped, keeping the earlier setting.
        if (settings.contains(name) && settings[name].is_string()) into = settings[name].get<std::string>();
    };
    take("version", setup.running_version);
    take("endpoint", setup.endpoint);
    take("public_key", setup.public_key);
    take("ca_file", setup.limits.ca_file);
    return setup;
}

}  // namespace vostrelane::update
