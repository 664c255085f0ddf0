// Deterministic ECDSA nonces (RFC 6979 section 3.2) for P-256 with
// HMAC-SHA-256, where the hash and the order have the same bit length.
#pragma once
#include "common/secret.hpp"

namespace vn::crypto::p256 {

// The nonce k (32 bytes, from 1 to n - 1) for private scalar `x` (32 bytes)
// and the message's SHA-256 digest `h1` (32 bytes).
Secret rfc6979_nonce(const Secret& x, const unsigned char* h1);

}  // namespace vn::crypto::p256
