// k⁻¹ modulo the P-256 group order n, for ECDSA's s = k⁻¹(e + r·d). OpenSSL's
// public BIGNUM paths for this are several times slower than the signature's
// own point multiplication, so the inverse is done here.
#pragma once

namespace vn::crypto::p256 {

// `out` = `k`⁻¹ mod n, both 32 bytes big-endian, `k` from 1 to n - 1. Runs in
// constant time with respect to `k`; wipes its working values.
void inverse_mod_order(const unsigned char* k, unsigned char* out) noexcept;

}  // namespace vn::crypto::p256
