// X·(Z⁻¹)² mod p: the inverse by safegcd, then three Montgomery
// multiplications on four 64-bit limbs. Every multiplication runs the same
// instructions whatever its operands.
#include "crypto/affine_x.hpp"

#include <cstdint>

#include "common/secret.hpp"
#include "crypto/modular_inverse.hpp"

namespace vn::crypto::p256 {
namespace {

using u64 = std::uint64_t;
using u128 = unsigned __int128;

// p = 2^256 - 2^224 + 2^192 + 2^96 - 1, least significant limb first; -p⁻¹ mod 2^64 is 1.
constexpr u64 kP[4] = {0xFFFFFFFFFFFFFFFF, 0x00000000FFFFFFFF, 0x0000000000000000, 0xFFFFFFFF00000001};

// r = a·b·2^-256 mod p, operands below p (r may alias either). CIOS; the
// loops unroll so `t` stays in registers.
void mont_mul(u64* r, const u64* a, const u64* b) noexcept {
  u64 t[6] = {};
#pragma GCC unroll 4
  for (int i = 0; i < 4; ++i) {
    u128 c = 0;
#pragma GCC unroll 4
    for (int j = 0; j < 4; ++j) {
      c += u128{a[j]} * b[i] + t[j];
      t[j] = static_cast<u64>(c);
      c >>= 64;
    }
    c += t[4];
    t[4] = static_cast<u64>(c);
    t[5] = static_cast<u64>(c >> 64);
    const u64 m = t[0];  // t[0]·(-p⁻¹) mod 2^64
    c = (u128{m} * kP[0] + t[0]) >> 64;
#pragma GCC unroll 4
    for (int j = 1; j < 4; ++j) {
      c += u128{m} * kP[j] + t[j];
      t[j - 1] = static_cast<u64>(c);
      c >>= 64;
    }
    c += t[4];
    t[3] = static_cast<u64>(c);
    t[4] = t[5] + static_cast<u64>(c >> 64);
  }
  // t < 2p: subtract p unless that borrows past the carry bit t[4].
  u64 d[4];
  u64 borrow = 0;
#pragma GCC unroll 4
  for (int j = 0; j < 4; ++j) {
    const u128 x = u128{t[j]} - kP[j] - borrow;
    d[j] = static_cast<u64>(x);
    borrow = static_cast<u64>(x >> 64) & 1;
  }
  const u64 keep = 0 - ((t[4] ^ 1) & borrow);  // all ones when t < p
#pragma GCC unroll 4
  for (int j = 0; j < 4; ++j) r[j] = (t[j] & keep) | (d[j] & ~keep);
}

// 2^768 mod p, which brings a product of two Montgomery steps back out:
// 1 doubled 768 times modulo p.
struct R3 {
  u64 v[4] = {1, 0, 0, 0};
  constexpr R3() {
    for (int i = 0; i < 768; ++i) {
      const u64 carry = v[3] >> 63;
      for (int j = 3; j > 0; --j) v[j] = (v[j] << 1) | (v[j - 1] >> 63);
      v[0] <<= 1;
      u64 d[4] = {};
      u64 b = 0;
      for (int j = 0; j < 4; ++j) {
        const u128 t = u128{v[j]} - kP[j] - b;
        d[j] = static_cast<u64>(t);
        b = static_cast<u64>(t >> 64) & 1;
      }
      if (carry || !b)
        for (int j = 0; j < 4; ++j) v[j] = d[j];
    }
  }
};
constexpr R3 kR3;

void to_limbs(const unsigned char* bytes, u64* limbs) noexcept {
  for (int j = 0; j < 4; ++j) {
    u64 limb = 0;
    for (int b = 0; b < 8; ++b) limb = (limb << 8) | bytes[(3 - j) * 8 + b];
    limbs[j] = limb;
  }
}

}  // namespace

void affine_x(const unsigned char* X, const unsigned char* Z, unsigned char* x) noexcept {
  unsigned char z_inv_bytes[32];
  inverse_mod_prime(Z, z_inv_bytes);
  u64 z_inv[4], xx[4], acc[4];
  to_limbs(z_inv_bytes, z_inv);
  to_limbs(X, xx);
  mont_mul(acc, z_inv, z_inv);  // Z⁻²·2^-256
  mont_mul(acc, acc, xx);       // X·Z⁻²·2^-512
  mont_mul(acc, acc, kR3.v);    // X·Z⁻²
  for (int j = 0; j < 4; ++j)
    for (int b = 0; b < 8; ++b) x[(3 - j) * 8 + b] = static_cast<unsigned char>(acc[j] >> (56 - 8 * b));
  wipe(z_inv_bytes, sizeof z_inv_bytes);
  wipe(z_inv, sizeof z_inv);
  wipe(xx, sizeof xx);
  wipe(acc, sizeof acc);
}

}  // namespace vn::crypto::p256
