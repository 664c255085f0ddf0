// Which addresses count as the app origin for the bridge and for navigation.
#include <gtest/gtest.h>

#include "app_origin.hpp"

namespace vostrelane {
namespace {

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
    for (const auto& [uri, accepted] : cases) EXPECT_EQ(is_app_origin_uri(uri), accepted) << uri;
}

}  // namespace
}  // namespace vostrelane
