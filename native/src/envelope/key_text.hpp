// P-256 keys as short texts: a private key is its 32-byte scalar, a public
// key its 65-byte uncompressed point, both in unpadded base64url. Key
// material is encoded and decoded without table look-ups or branches on
// its bytes.
#pragma once
#include <string>
#include <string_view>

#include "common/secret.hpp"

namespace vn::envelope {

// Unpadded base64url of key bytes.
std::string write_key(std::string_view bytes);

// A private key text as the 32-byte scalar (shorter values left-padded).
// Throws ValueError "not base64url" or "not a P-256 private key".
Secret read_private(std::string_view text);

// A public key text as its 65-byte point, checked to be on the curve.
// Throws ValueError "not base64url", "not an uncompressed P-256 public key"
// or "not a point on P-256".
std::string read_public(std::string_view text);

}  // namespace vn::envelope
