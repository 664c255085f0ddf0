// Test helpers: key pairs and signatures made with Debian's minisign, Base64 of files.
#pragma once

#include <filesystem>
#include <string>

namespace vostrelane::testing {

// A fresh minisign key pair without a password in `folder` (key.pub, key.sec).
struct KeyPair {
    std::filesystem::path public_file;
    std::filesystem::path secret_file;
    std::string public_setting;  // Base64 of key.pub's text
};
KeyPair make_key_pair(const std::filesystem::path& folder, const std::string& name = "key");

// Signs `file` with `trusted_comment`; `legacy` makes the unhashed "Ed" form.
// Answers Base64 of the .minisig text.
std::string sign_file(const KeyPair& keys, const std::filesystem::path& file, const std::string& trusted_comment,
                      bool legacy = false);

std::string read_file(const std::filesystem::path& file);
std::string base64(const std::string& bytes);
std::string unbase64(const std::string& text);

}  // namespace vostrelane::testing
