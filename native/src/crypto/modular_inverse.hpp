// Inverses modulo the P-256 group order n (ECDSA's k⁻¹ and s⁻¹) and field
// prime p (a point's affine x = X/Z²). OpenSSL's public BIGNUM paths for
// these cost as much as half a point multiplication, so they are done here.
#pragma once

namespace vn::crypto::p256 {

// `out` = `a`⁻¹ mod n, both 32 bytes big-endian, `a` from 1 to n - 1.
// Runs in constant time with respect to `a`; wipes its working values.
void inverse_mod_order(const unsigned char* a, unsigned char* out) noexcept;

// `out` = `a`⁻¹ mod p, likewise, `a` from 1 to p - 1.
void inverse_mod_prime(const unsigned char* a, unsigned char* out) noexcept;

}  // namespace vn::crypto::p256
