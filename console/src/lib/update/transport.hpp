// The update channel's transport (libcurl): HTTPS only, redirects included,
// status 200 only, connect and low-speed time-outs and a size cap.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "updater.hpp"

namespace vostrelane::update {

struct TransportLimits {
    std::chrono::seconds connect_timeout{20};
    // A transfer slower than one byte a second for this long is abandoned.
    std::chrono::seconds low_speed_time{30};
    std::uint64_t package_limit = std::uint64_t{1} << 30;  // bytes
    std::string ca_file;  // empty: the system's trust store
};

// The body of a small document (the manifest), at most `limit` bytes.
// Throws UpdateError ("network error: …", or `too_large` when over the limit).
std::string fetch_text(const std::string& url, std::size_t limit, const TransportLimits& limits);

// Streams `url` into `destination` + ".part" and renames it when whole; a
// failed, short or oversized transfer leaves nothing behind. Throws UpdateError.
void download_file(const std::string& url, const std::filesystem::path& destination, const TransportLimits& limits,
                   const DownloadEvents& events);

}  // namespace vostrelane::update
