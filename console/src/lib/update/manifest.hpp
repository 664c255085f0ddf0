// The release manifest "latest.json": judged against the running version and
// this computer's platform.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace vostrelane::update {

inline constexpr std::size_t kManifestLimit = 1 << 20;  // bytes
inline constexpr std::string_view kThisPlatform = "linux-x86_64";

struct Release {
    std::string version;
    std::string notes;             // empty when absent
    std::optional<std::string> date;  // "pub_date", when present
    std::string url;               // https:// only
    std::string signature;         // Base64 of the .minisig text
};

// Nothing when the manifest names no package for `platform` or nothing newer
// than `running`; throws UpdateError ("the release manifest was refused: …")
// for a body that is not JSON, too long, with a bad version or a url that is
// not https://.
std::optional<Release> judge_manifest(std::string_view body, std::string_view running,
                                      std::string_view platform = kThisPlatform);

}  // namespace vostrelane::update
