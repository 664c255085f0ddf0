// minisign signatures, checked with libsodium: only the hashed form "ED"
// (Ed25519 over the BLAKE2b-512 of the file), with the key id of the
// configured key, and a trusted comment that names the release it signs.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "read_only_file.hpp"

namespace vostrelane::update {

struct PublicKey {
    std::array<unsigned char, 8> key_id;
    std::array<unsigned char, 32> key;
};

struct Signature {
    std::array<unsigned char, 8> key_id;
    std::array<unsigned char, 64> file_signature;
    std::string trusted_comment;  // without the "trusted comment: " prefix
    std::array<unsigned char, 64> global_signature;
};

// The setting: Base64 of the public key file's text (comment line, key line).
// Throws UpdateError ("signature check failed: …").
PublicKey parse_public_key(std::string_view setting);

// Base64 of the .minisig file's text, as the manifest carries it.
// Throws UpdateError ("signature check failed: …").
Signature parse_signature(std::string_view base64_text);

// Checks the key, the trusted comment (which must hold "version:<version>" and
// "platform:<platform>") and then the whole file read from `file` from its start.
// Reads in small blocks, so memory stays flat. Throws UpdateError.
void verify_file(const ReadOnlyFile& file, const Signature& signature, const PublicKey& key, std::string_view version,
                 std::string_view platform);

}  // namespace vostrelane::update
