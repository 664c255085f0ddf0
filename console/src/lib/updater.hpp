// What the command bridge asks of the update facility. The facility itself
// (update/) needs libcurl, libarchive and libsodium; a build without them
// passes no updater, and the update commands answer "not allowed".
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace vostrelane::update {

inline constexpr const char* kUpdateNotAllowed = "updating is not allowed in this build";

// What a download reports, on the thread that downloads.
struct DownloadEvents {
    std::function<void(std::optional<std::uint64_t> content_length)> started;
    // At most ten a second; the lengths sum to the bytes received.
    std::function<void(std::uint64_t chunk_length)> progress;
    std::function<void()> finished;
};

// What a check answers the page; it passes back only `id`.
struct UpdateOffer {
    std::string id;
    std::string version;
    std::string current_version;
    std::string body;
    std::optional<std::string> date;
};

class Updater {
public:
    virtual ~Updater() = default;
    virtual bool updates_itself() const = 0;
    virtual const std::string& running_version() const = 0;
    // Nothing when there is no newer release for this platform.
    virtual std::optional<UpdateOffer> check() = 0;
    // Fetches and checks the signature of the offer `id`.
    virtual void download(const std::string& id, const DownloadEvents& events) = 0;
    // Checks the downloaded package's signature again and installs it.
    virtual void install(const std::string& id) = 0;
    // After an install: runs the installed version. Returns only on failure.
    virtual void restart() = 0;
};

}  // namespace vostrelane::update
