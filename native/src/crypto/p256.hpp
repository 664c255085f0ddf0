// NIST P-256 through OpenSSL: key checks, public keys, ECDH and ECDSA over
// SHA-256 with deterministic nonces (RFC 6979). Points travel in SEC1
// uncompressed form (0x04, X, Y), scalars as 32 big-endian bytes, signatures
// as r then s.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>

#include "common/secret.hpp"

namespace vn::crypto::p256 {

inline constexpr std::size_t kScalar = 32;
inline constexpr std::size_t kPoint = 65;
inline constexpr std::size_t kSignature = 64;

// The group order n, big-endian.
extern const unsigned char kOrder[kScalar];

// Whether 32 big-endian bytes read as a number from 1 to n - 1; runs in
// constant time.
bool scalar_in_range(const unsigned char* scalar) noexcept;

// A fresh private scalar from the system's random source (drawn again
// until it lies in range); throws what random_bytes throws.
Secret new_scalar();

// d·G, uncompressed. `d` must be in range.
std::string public_of(const Secret& d);

// Whether `point` is 65 bytes 0x04, X, Y with X and Y below the field prime
// and on the curve.
bool on_curve(std::string_view point);

// The X coordinate of d·Q (32 bytes): the ECDH shared secret.
Secret ecdh_x(const Secret& d, std::string_view point);

// ECDSA over SHA-256 of `message`, nonce by RFC 6979: r then s.
std::string sign(const Secret& d, std::string_view message);

// Whether `signature` (r then s, each from 1 to n - 1) verifies for
// `message` under the public `point`.
bool verify(std::string_view point, std::string_view message, std::string_view signature);

}  // namespace vn::crypto::p256
