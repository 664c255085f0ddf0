// HMAC (RFC 2104) through OpenSSL, for SHA-1 and SHA-256.
#pragma once
#include <string_view>

#include "common/secret.hpp"

namespace vn::crypto {

enum class Digest { sha1, sha256 };

// The full-length tag of `data` under `key` (which may be empty).
Secret hmac(Digest digest, std::string_view key, std::string_view data);

}  // namespace vn::crypto
