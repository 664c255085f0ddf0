// Which addresses count as the app origin for the bridge and for navigation.
#include <gtest/gtest.h>

#include "app_origin.hpp"

namespace vostrelane {
namespace {

// The scheme must be exactly lowercase vostrelane and the host exactly app. Longer hosts, user
// info, a port, another scheme, or the origin text inside another address's path are all refused,
// while path, query and fragment may be anything.
TEST(AppOrigin, AcceptsOnlyTheExactSchemeAndHost) {
    const std::pair<const char*, bool> cases[] = {
        {"vostrelane://app/index.html", true},
        {"vostrelane://app/index.html#/incidents/42", true},
        {"vostrelane://app", true},
        {"vostrelane://app?x=1", true},
        {"vostrelane://app.evil.example/index.html", false},
        {"vostrelane://apple/index.html", false},
        {"vostrelane://app@evil.example/", false},
        {"vostrelane://app:8080/", false},
        {"VOSTRELANE://app/index.html", false},
        {"http://app/index.html", false},
        {"https://evil.example/vostrelane://app/", false},
        {"about:blank", false},
        {"", false},
    };
    // The streamed URI names the failing case.
    for (const auto& [uri, accepted] : cases) EXPECT_EQ(is_app_origin_uri(uri), accepted) << uri;
}

// A blob URI counts only when the origin after blob: is the app origin and a path follows. The
// bare origin, other origins, the null origin and plain app addresses are refused.
TEST(AppBlob, AcceptsOnlyBlobsOfTheAppOrigin) {
    const std::pair<const char*, bool> cases[] = {
        {"blob:vostrelane://app/5f0c6a1e-8d7e-4f3a-9b2c-1d2e3f4a5b6c", true},
        {"blob:vostrelane://app.evil.example/5f0c6a1e", false},
        {"blob:vostrelane://app", false},
        {"blob:http://127.0.0.1:8000/5f0c6a1e", false},
        {"blob:null/5f0c6a1e", false},
        {"vostrelane://app/index.html", false},
        {"blob:", false},
        {"", false},
    };
    for (const auto& [uri, accepted] : cases) EXPECT_EQ(is_app_blob_uri(uri), accepted) << uri;
}

}  // namespace
}  // namespace vostrelane
