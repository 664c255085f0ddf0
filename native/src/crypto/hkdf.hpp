// HKDF with SHA-256 (RFC 5869) through OpenSSL.
#pragma once
#include <optional>
#include <string_view>

#include "common/secret.hpp"

namespace vn::crypto {

// `size` bytes of output key material; nullopt when HKDF cannot give that
// many (more than 255 blocks) or refuses its input.
std::optional<Secret> hkdf_sha256(std::string_view salt, std::string_view ikm, std::string_view info,
                                  std::size_t size);

// The 32-byte key of a format whose inputs are always acceptable; a failure
// there is a fault of ours.
Secret hkdf_sha256_key(std::string_view salt, std::string_view ikm, std::string_view info);

}  // namespace vn::crypto
