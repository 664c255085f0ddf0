// The affine x of a P-256 point from its Jacobian coordinates, x = X/Z² mod
// p: OpenSSL 3.0's own conversion inverts Z by a slow exponentiation.
#pragma once

namespace vn::crypto::p256 {

// `x` = `X`·`Z`⁻² mod p, all 32 bytes big-endian, X and Z below p and Z not
// zero. Runs in constant time; wipes its working values.
void affine_x(const unsigned char* X, const unsigned char* Z, unsigned char* x) noexcept;

}  // namespace vn::crypto::p256
