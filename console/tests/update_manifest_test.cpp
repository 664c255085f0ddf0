// Version order and the judgement of release manifests.
#include <gtest/gtest.h>

#include <string>

#include "update/manifest.hpp"
#include "update/minisign.hpp"
#include "update/release_settings.hpp"
#include "update/update_error.hpp"
#include "update/version.hpp"

using namespace vostrelane::update;

// The pairs cover whole-number comparison of each field ("0.1.2" is below "0.1.10" although '2'
// sorts after '1' as text), a prerelease ranking below its release, a longer prerelease ranking
// above its own prefix, numeric identifiers below alphanumeric ones, and numbers inside a
// prerelease compared as numbers (2 below 10).
TEST(VersionOrder, OrdersAsSemanticVersions) {
    struct Case { const char* lower; const char* higher; };
    for (const auto& [lower, higher] : {Case{"0.1.2", "0.1.10"}, Case{"0.1.9", "0.2.0"}, Case{"1.9.9", "10.0.0"},
                                        Case{"0.2.0-rc.1", "0.2.0"}, Case{"0.2.0-alpha", "0.2.0-alpha.1"},
                                        Case{"0.2.0-alpha.2", "0.2.0-alpha.10"}, Case{"0.2.0-2", "0.2.0-alpha"},
                                        Case{"0.2.0-beta", "0.2.0-rc"}}) {
        const auto a = parse_version(lower), b = parse_version(higher);
        ASSERT_TRUE(a && b) << lower << " " << higher;
        EXPECT_LT(compare_versions(*a, *b), 0) << lower << " < " << higher;
        // Checking both directions shows the order is antisymmetric for these pairs, not merely
        // negative one way.
        EXPECT_GT(compare_versions(*b, *a), 0) << higher << " > " << lower;
    }
    // Build metadata after "+" takes no part in the order, so these two compare equal.
    EXPECT_EQ(compare_versions(*parse_version("1.0.0+build.5"), *parse_version("1.0.0")), 0);
}

// Each text breaks one rule: a "v" prefix, two or four fields, a leading zero in a number or a
// numeric prerelease part, an empty prerelease, build or dotted part, a non-digit field, a leading
// space, a sign, or a major field beyond the 64-bit range.
TEST(VersionOrder, RefusesMalformedTexts) {
    for (const char* text : {"v0.2.0", "0.2", "01.2.3", "1.02.3", "1.2.3-", "1.2.3-01", "1.2.3.4", "", "1.2.x",
                             "1.2.3-a..b", "1.2.3+", " 1.2.3", "1.2.-3", "99999999999999999999.0.0"})
        EXPECT_FALSE(parse_version(text)) << text;
}

namespace {

// The extra fields are spliced in before "platforms", so they must end with a comma;
// manifest("0.1.3", kGoodEntry) yields {"version":"0.1.3","platforms":{"linux-x86_64":{...}}}.
std::string manifest(const std::string& version, const std::string& platform_entry, const std::string& extra = "") {
    return R"({"version":")" + version + R"(",)" + extra + R"("platforms":{)" + platform_entry + "}}";
}
// An entry for linux-x86_64, the only platform key these tests expect to be offered; the signature
// text is passed through as it stands.
const std::string kGoodEntry = R"("linux-x86_64":{"url":"https://updates.example/p.tar.gz","signature":"c2ln"})";

// Judges against running version 0.1.2. Any run that throws no UpdateError reports "accepted",
// including one that offers nothing.
std::string refusal(const std::string& body) {
    try {
        judge_manifest(body, "0.1.2");
    } catch (const UpdateError& error) {
        return error.what();
    }
    return "accepted";
}

}  // namespace

TEST(Manifest, OffersOnlyANewerReleaseForThisPlatform) {
    // 0.1.10 is newer than 0.1.2 only when fields are compared as numbers, so this offer also
    // tests the version order.
    const auto release = judge_manifest(
        manifest("0.1.10", kGoodEntry, R"("notes":"Faster.\nSafer.","pub_date":"2026-12-01T10:00:00Z",)"), "0.1.2");
    ASSERT_TRUE(release);
    EXPECT_EQ(release->version, "0.1.10");
    EXPECT_EQ(release->notes, "Faster.\nSafer.");
    EXPECT_EQ(release->date, "2026-12-01T10:00:00Z");
    EXPECT_EQ(release->url, "https://updates.example/p.tar.gz");
    EXPECT_EQ(release->signature, "c2ln");

    // Without the optional fields, notes become empty text while the date stays an empty optional.
    const auto bare = judge_manifest(manifest("0.1.3", kGoodEntry), "0.1.2");
    ASSERT_TRUE(bare);
    EXPECT_EQ(bare->notes, "");
    EXPECT_FALSE(bare->date);

    // Same, older, a prerelease of the running version (which ranks below it), another platform
    // only, and no platforms at all each give an empty result rather than an error.
    for (const auto& body : {manifest("0.1.2", kGoodEntry), manifest("0.1.1", kGoodEntry),
                             manifest("0.1.2-rc.1", kGoodEntry),
                             manifest("0.2.0", R"("windows-x86_64":{"url":"https://x/y","signature":"c2ln"})"),
                             std::string(R"({"version":"0.2.0"})")})
        EXPECT_FALSE(judge_manifest(body, "0.1.2")) << body;
}

TEST(Manifest, RefusesWhatCannotBeTrusted) {
    const std::string prefix = "the release manifest was refused: ";
    struct Case { std::string body; std::string says; };
    for (const auto& [body, says] : {
             Case{"<html>not found</html>", "it is not a JSON object"},
             Case{"[1,2]", "it is not a JSON object"},
             Case{manifest("v0.2.0", kGoodEntry), "the version is not a semantic version"},
             Case{manifest("0.2", kGoodEntry), "the version is not a semantic version"},
             Case{R"({"platforms":{}})", "version is missing"},
             Case{manifest("0.2.0", R"("linux-x86_64":{"url":"http://updates.example/p.tar.gz","signature":"c2ln"})"),
                  "the package address is not https://"},
             Case{manifest("0.2.0", R"("linux-x86_64":{"url":"HTTPS://x/y","signature":"c2ln"})"),
                  "the package address is not https://"},
             Case{manifest("0.2.0", R"("linux-x86_64":{"signature":"c2ln"})"), "url is missing"},
             Case{manifest("0.2.0", R"("linux-x86_64":{"url":"https://x/y"})"), "signature is missing"},
             Case{manifest("0.2.0", kGoodEntry, R"("notes":5,)"), "notes is not a text"},
             Case{manifest("0.2.0", kGoodEntry, R"("notes":")" + std::string(kManifestLimit, 'a') + R"(",)"),
                  "it is larger than 1 MiB"},
         })
        EXPECT_EQ(refusal(body), prefix + says) << body.substr(0, 120);
}

TEST(ReleaseSettings, CarryTheReleaseKeyAndAnHttpsEndpoint) {
    EXPECT_EQ(kReleasePublicKey.size(), 152u);
    EXPECT_NO_THROW(parse_public_key(kReleasePublicKey));
    EXPECT_EQ(kReleaseEndpoint.rfind("https://", 0), 0u);
    EXPECT_TRUE(kReleaseEndpoint.ends_with("/latest.json"));
    EXPECT_EQ(kWindowsInstallMode, "passive");
}
