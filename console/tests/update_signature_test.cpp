// minisign signatures, made at test time with Debian's minisign.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "minisign_tools.hpp"
#include "update/minisign.hpp"
#include "update/update_error.hpp"

namespace fs = std::filesystem;
using namespace vostrelane::update;
using namespace vostrelane::testing;

namespace {

// Each test gets a folder named by process id, two key pairs from the helper, and a package of
// 300000 'v' bytes ending in "end"; TearDown removes the folder.
class Signatures : public ::testing::Test {
protected:
    void SetUp() override {
        folder_ = fs::temp_directory_path() / ("vostrelane-signature-" + std::to_string(::getpid()));
        fs::create_directories(folder_);
        keys_ = make_key_pair(folder_, "release");
        other_ = make_key_pair(folder_, "other");
        package_ = folder_ / "package.tar.gz";
        std::ofstream(package_, std::ios::binary) << std::string(300000, 'v') << "end";
    }
    void TearDown() override { fs::remove_all(folder_); }

    // The text of the refusal, or "accepted".
    std::string check(const std::string& signature, const fs::path& file, const std::string& key_setting,
                      const std::string& version = "0.1.3") {
        // Parsing the signature and the key happens inside the try, so their failures come back as
        // text just like verification failures; the platform is always linux-x86_64.
        const vostrelane::ReadOnlyFile opened(file);
        try {
            verify_file(opened, parse_signature(signature), parse_public_key(key_setting), version, "linux-x86_64");
        } catch (const UpdateError& error) {
            return error.what();
        }
        return "accepted";
    }

    fs::path folder_, package_;
    KeyPair keys_, other_;
};

// The trusted comment of the good signature; verification compares its version and platform with
// the ones expected.
const std::string kComment = "version:0.1.3 platform:linux-x86_64";

// The .minisig text with one line replaced.
std::string with_line(const std::string& signature, int index, const std::string& line) {
    // Decodes the .minisig text and copies it line by line, swapping line number index (from 0),
    // then re-encodes it. In the minisign layout, index 2 is the trusted comment and index 3 the
    // global signature.
    std::string text = unbase64(signature), out;
    int at = 0;
    std::size_t start = 0;
    for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1, ++at)
        out += (at == index ? line : text.substr(start, end - start)) + "\n";
    return base64(out);
}

}  // namespace

TEST_F(Signatures, AcceptsOnlyTheReleaseKeysHashedSignatureOfThisRelease) {
    const std::string prefix = "signature check failed: ";
    const auto good = sign_file(keys_, package_, kComment);
    EXPECT_EQ(check(good, package_, keys_.public_setting), "accepted");

    const auto flipped = folder_ / "flipped.tar.gz";
    std::string bytes = read_file(package_);
    // Flipping the low bit of a byte in the middle keeps the size and changes the content, so only
    // the hash comparison can catch it.
    bytes[150000] ^= 1;
    std::ofstream(flipped, std::ios::binary) << bytes;

    struct Case { std::string name; std::function<std::string()> run; std::string says; };
    // An edited comment is checked with its own version 0.9.0, so the refusal comes from the
    // global signature rather than the version check. "0.1.30" begins with "0.1.3", so versions
    // must match whole. A missing platform counts as another platform.
    const Case cases[] = {
        {"a flipped byte", [&] { return check(good, flipped, keys_.public_setting); },
         "the package does not match its signature"},
        {"an edited trusted comment",
         [&] { return check(with_line(good, 2, "trusted comment: version:0.9.0 platform:linux-x86_64"), package_,
                            keys_.public_setting, "0.9.0"); },
         "the trusted comment was altered"},
        {"another key", [&] { return check(sign_file(other_, package_, kComment), package_, keys_.public_setting); },
         "the package was signed with another key"},
        {"the legacy form", [&] { return check(sign_file(keys_, package_, kComment, true), package_, keys_.public_setting); },
         "only hashed (ED) signatures are accepted"},
        {"another version", [&] { return check(good, package_, keys_.public_setting, "0.1.4"); },
         "the signature is for another version"},
        {"a longer version", [&] { return check(sign_file(keys_, package_, "version:0.1.30 platform:linux-x86_64"), package_,
                                                keys_.public_setting); },
         "the signature is for another version"},
        {"another platform",
         [&] { return check(sign_file(keys_, package_, "version:0.1.3 platform:windows-x86_64"), package_,
                            keys_.public_setting); },
         "the signature is for another platform"},
        {"no platform", [&] { return check(sign_file(keys_, package_, "version:0.1.3"), package_, keys_.public_setting); },
         "the signature is for another platform"},
        {"bad Base64", [&] { return check("not*base64", package_, keys_.public_setting); }, "the signature is not Base64"},
        {"a truncated signature", [&] { return check(with_line(good, 3, "AAAA"), package_, keys_.public_setting); },
         "the signature is malformed"},
        {"a bad key setting", [&] { return check(good, package_, "bm9wZQ=="); }, "the public key is malformed"},
    };
    // Each case runs its own check, and a failure is reported under the case's name.
    for (const auto& [name, run, says] : cases) EXPECT_EQ(run(), prefix + says) << name;
}
