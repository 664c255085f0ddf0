// The shell's update facility: check the channel, download a release into the
// data folder, install it into the installation root and restart through
// ROOT/current. Every step blocks; callers run it on the blocking pool.
#pragma once

#include <filesystem>
#include <mutex>
#include <optional>
#include <string>

#include "update/manifest.hpp"
#include "update/transport.hpp"
#include "updater.hpp"

namespace vostrelane::update {

struct UpdateSetup {
    std::string running_version;
    std::string endpoint;    // the manifest's https:// address
    std::string public_key;  // Base64 of the minisign public key file
    TransportLimits limits;
    // The installation this program belongs to; nothing when it does not
    // update itself.
    std::optional<std::filesystem::path> root;
    std::filesystem::path downloads;  // <data folder>/updates
};

class UpdateFacility final : public Updater {
public:
    explicit UpdateFacility(UpdateSetup setup) : setup_(std::move(setup)) {}

    bool updates_itself() const override { return setup_.root.has_value(); }
    const std::string& running_version() const override { return setup_.running_version; }

    // Nothing when there is no newer release for this platform.
    std::optional<UpdateOffer> check() override;
    // Fetches and checks the signature of the offer `id`.
    void download(const std::string& id, const DownloadEvents& events) override;
    // Checks the downloaded package's signature again and installs it.
    void install(const std::string& id) override;
    // After an install: exec ROOT/current/vostrelane_console. Returns only on
    // failure, having pointed current back at the version that ran.
    void restart() override;
    // Once the page shows: removes older versions and partial folders.
    void tidy();

private:
    struct Held {
        std::string id;
        Release release;
        std::optional<std::filesystem::path> package;  // once downloaded
    };
    const Held& held(const std::string& id) const;
    std::filesystem::path package_path(const Release& release) const;
    // Takes the one-step-at-a-time lock or throws.
    std::unique_lock<std::mutex> one_step();

    UpdateSetup setup_;
    std::mutex step_;
    std::mutex state_;
    std::optional<Held> held_;
    std::optional<std::string> previous_;  // what current named before an install
};

}  // namespace vostrelane::update
