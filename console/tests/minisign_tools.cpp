/*
 * Makes minisign key pairs and signatures for tests by running the minisign command through the
 * shell, and converts file contents to and from padded, original-alphabet Base64 with libsodium.
 * make_key_pair and sign_file each let minisign write files, then read them back with read_file
 * and answer their text as Base64. Any failed command throws runtime_error.
 */
#include "minisign_tools.hpp"

#include <sodium.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <vector>

namespace vostrelane::testing {

namespace {
void run(const std::string& command) {
    // A nonzero status from std::system, whether the shell or minisign failed, becomes a
    // runtime_error naming the command; stdout is discarded, stderr is not.
    if (std::system((command + " >/dev/null").c_str()) != 0) throw std::runtime_error("failed: " + command);
}
std::string shell_word(const std::filesystem::path& path) { return "'" + path.string() + "'"; }
}  // namespace

std::string read_file(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string base64(const std::string& bytes) {
    // The encoded length counts the terminating NUL, which is why out.data() can be answered as a
    // C string.
    std::vector<char> out(sodium_base64_ENCODED_LEN(bytes.size(), sodium_base64_VARIANT_ORIGINAL));
    sodium_bin2base64(out.data(), out.size(), reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(),
                      sodium_base64_VARIANT_ORIGINAL);
    return out.data();
}

std::string unbase64(const std::string& text) {
    // Decoded bytes never outnumber the text's characters, so this buffer is large enough; with no
    // ignore set, any whitespace or stray character makes decoding fail.
    std::vector<unsigned char> out(text.size());
    std::size_t length = 0;
    if (sodium_base642bin(out.data(), out.size(), text.data(), text.size(), nullptr, &length, nullptr,
                          sodium_base64_VARIANT_ORIGINAL) != 0)
        throw std::runtime_error("not Base64");
    return {reinterpret_cast<const char*>(out.data()), length};
}

KeyPair make_key_pair(const std::filesystem::path& folder, const std::string& name) {
    KeyPair keys{folder / (name + ".pub"), folder / (name + ".sec"), {}};
    // -G generates a key pair, -f overwrites existing files and -W leaves the secret key without a
    // password.
    run("minisign -G -f -W -p " + shell_word(keys.public_file) + " -s " + shell_word(keys.secret_file));
    keys.public_setting = base64(read_file(keys.public_file));
    return keys;
}

std::string sign_file(const KeyPair& keys, const std::filesystem::path& file, const std::string& trusted_comment,
                      bool legacy) {
    const auto signature = file.string() + ".minisig";
    // -S signs, -l asks for the legacy form, -m names the file, -x the signature output and -t the
    // trusted comment.
    run("minisign -S " + std::string(legacy ? "-l " : "") + "-s " + shell_word(keys.secret_file) + " -m " + shell_word(file) +
        " -x " + shell_word(signature) + " -t '" + trusted_comment + "'");
    return base64(read_file(signature));
}

}  // namespace vostrelane::testing
