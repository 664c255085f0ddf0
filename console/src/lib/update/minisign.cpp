/*
 * Parses minisign public keys and signatures that arrive as Base64 of their text files, and checks
 * a package against them. Each text is decoded and split into lines, and each key or signature
 * line is decoded again into fixed-size fields. verify_file checks the key id first, then the
 * global signature over the trusted comment, then the release tokens in that comment. Only after
 * these cheaper checks does it read the whole file and check its BLAKE2b digest against the file
 * signature.
 */
#include "update/minisign.hpp"

#include <sodium.h>

#include <cerrno>
#include <cstring>
#include <optional>
#include <sstream>
#include <system_error>
#include <vector>

#include "update/update_error.hpp"

namespace vostrelane::update {

namespace {

constexpr std::string_view kUntrusted = "untrusted comment: ";
constexpr std::string_view kTrusted = "trusted comment: ";

// Only a negative answer means the library cannot be used; repeated calls are allowed.
void need_sodium() {
    if (sodium_init() < 0) throw signature_error("the cryptographic library did not start");
}

std::optional<std::vector<unsigned char>> decode_base64(std::string_view text) {
    // The buffer holds at least the decoded length: 56 characters give 42 + 3 = 45 bytes, and
    // resize then trims it to the length actually decoded.
    std::vector<unsigned char> bytes(text.size() / 4 * 3 + 3);
    std::size_t length = 0;
    const char* end = nullptr;
    // Decoding must consume the whole text, so any characters left after valid Base64 cause the
    // input to be refused rather than ignored.
    if (sodium_base642bin(bytes.data(), bytes.size(), text.data(), text.size(), nullptr, &length, &end,
                          sodium_base64_VARIANT_ORIGINAL) != 0 ||
        end != text.data() + text.size())
        return std::nullopt;
    bytes.resize(length);
    return bytes;
}

std::vector<std::string> lines_of(std::string_view text) {
    std::vector<std::string> lines;
    std::istringstream stream{std::string(text)};
    // getline drops the final newline without producing an empty line, so "a\nb\n" gives two
    // lines. A trailing \r from Windows line ends is cut off.
    for (std::string line; std::getline(stream, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

// A token must equal a whole whitespace-separated word, so "version:1.2" does not match a comment
// holding "version:1.2.3".
bool has_token(std::string_view comment, std::string_view token) {
    std::istringstream words{std::string(comment)};
    for (std::string word; words >> word;)
        if (word == token) return true;
    return false;
}

}  // namespace

PublicKey parse_public_key(std::string_view setting) {
    const auto text = decode_base64(setting);
    if (!text) throw signature_error("the public key is not Base64");
    const auto lines = lines_of({reinterpret_cast<const char*>(text->data()), text->size()});
    if (lines.size() != 2 || lines[0].rfind(kUntrusted, 0) != 0) throw signature_error("the public key is malformed");
    const auto raw = decode_base64(lines[1]);
    // The 42 decoded bytes are two algorithm bytes, an 8-byte key id and a 32-byte Ed25519 key,
    // copied out below by offset.
    if (!raw || raw->size() != 42) throw signature_error("the public key is malformed");
    if ((*raw)[0] != 'E' || (*raw)[1] != 'd') throw signature_error("the public key is not an Ed25519 key");
    PublicKey key;
    std::memcpy(key.key_id.data(), raw->data() + 2, 8);
    std::memcpy(key.key.data(), raw->data() + 10, 32);
    return key;
}

Signature parse_signature(std::string_view base64_text) {
    const auto text = decode_base64(base64_text);
    if (!text) throw signature_error("the signature is not Base64");
    const auto lines = lines_of({reinterpret_cast<const char*>(text->data()), text->size()});
    if (lines.size() != 4 || lines[0].rfind(kUntrusted, 0) != 0 || lines[2].rfind(kTrusted, 0) != 0)
        throw signature_error("the signature is malformed");
    const auto raw = decode_base64(lines[1]);
    const auto global = decode_base64(lines[3]);
    // The signature line decodes to 74 bytes: two algorithm bytes, the 8-byte key id and a 64-byte
    // signature. The global signature line is a bare 64-byte signature.
    if (!raw || raw->size() != 74 || !global || global->size() != 64)
        throw signature_error("the signature is malformed");
    // The form tagged "Ed", which signs the file bytes directly, is refused.
    if ((*raw)[0] != 'E' || (*raw)[1] != 'D')
        throw signature_error("only hashed (ED) signatures are accepted");
    Signature signature;
    std::memcpy(signature.key_id.data(), raw->data() + 2, 8);
    std::memcpy(signature.file_signature.data(), raw->data() + 10, 64);
    signature.trusted_comment = lines[2].substr(kTrusted.size());
    std::memcpy(signature.global_signature.data(), global->data(), 64);
    return signature;
}

void verify_file(const ReadOnlyFile& file, const Signature& signature, const PublicKey& key, std::string_view version,
                 std::string_view platform) {
    need_sodium();
    if (signature.key_id != key.key_id) throw signature_error("the package was signed with another key");

    // The global signature covers the file signature followed by the comment text, so neither can
    // be swapped without this check failing.
    std::vector<unsigned char> signed_comment(signature.file_signature.begin(), signature.file_signature.end());
    signed_comment.insert(signed_comment.end(), signature.trusted_comment.begin(), signature.trusted_comment.end());
    if (crypto_sign_verify_detached(signature.global_signature.data(), signed_comment.data(), signed_comment.size(),
                                    key.key.data()) != 0)
        throw signature_error("the trusted comment was altered");
    // The version and platform tokens are trusted only after the comment has been verified.
    if (!has_token(signature.trusted_comment, "version:" + std::string(version)))
        throw signature_error("the signature is for another version");
    if (!has_token(signature.trusted_comment, "platform:" + std::string(platform)))
        throw signature_error("the signature is for another platform");

    crypto_generichash_state state;
    crypto_generichash_init(&state, nullptr, 0, crypto_generichash_BYTES_MAX);
    std::vector<unsigned char> block(1 << 16);
    // The file is hashed from offset 0 in 65536-byte blocks until read_at answers 0. Read errors
    // are reported as signature errors.
    for (std::uint64_t offset = 0;;) {
        std::size_t got = 0;
        try {
            got = file.read_at(offset, block.data(), block.size());
        } catch (const std::system_error& error) {
            throw signature_error(std::string("the package could not be read: ") + error.code().message());
        }
        if (got == 0) break;
        crypto_generichash_update(&state, block.data(), got);
        offset += got;
    }
    std::array<unsigned char, crypto_generichash_BYTES_MAX> digest;
    crypto_generichash_final(&state, digest.data(), digest.size());
    // The file signature is over the 64-byte digest, not over the file bytes.
    if (crypto_sign_verify_detached(signature.file_signature.data(), digest.data(), digest.size(), key.key.data()) !=
        0)
        throw signature_error("the package does not match its signature");
}

}  // namespace vostrelane::update
