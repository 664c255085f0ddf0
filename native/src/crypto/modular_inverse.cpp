// Constant-time inversion by Bernstein and Yang's safegcd ("Fast
// constant-time gcd computation and modular inversion", 2019), in the form
// of libsecp256k1's modinv64: numbers in five signed 62-bit limbs, divsteps
// in batches of 59 on the low bits, each batch applied as a 2x2 matrix.
// 590 divsteps suffice for any modulus below 2^256. No branch and no memory
// address depends on the number inverted.
//
// The divsteps and update steps follow libsecp256k1's modinv64, which
// carries this notice:
//   Copyright (c) 2020 Peter Dettman
//   Permission is hereby granted, free of charge, to any person obtaining a
//   copy of this software and associated documentation files (the
//   "Software"), to deal in the Software without restriction, including
//   without limitation the rights to use, copy, modify, merge, publish,
//   distribute, sublicense, and/or sell copies of the Software, and to permit
//   persons to whom the Software is furnished to do so, subject to the
//   following conditions: The above copyright notice and this permission
//   notice shall be included in all copies or substantial portions of the
//   Software.
//   THE SOFTWARE IS PROVIDED "AS IS", WITHOUT WARRANTY OF ANY KIND, EXPRESS
//   OR IMPLIED, INCLUDING BUT NOT LIMITED TO THE WARRANTIES OF
//   MERCHANTABILITY, FITNESS FOR A PARTICULAR PURPOSE AND NONINFRINGEMENT. IN
//   NO EVENT SHALL THE AUTHORS OR COPYRIGHT HOLDERS BE LIABLE FOR ANY CLAIM,
//   DAMAGES OR OTHER LIABILITY, WHETHER IN AN ACTION OF CONTRACT, TORT OR
//   OTHERWISE, ARISING FROM, OUT OF OR IN CONNECTION WITH THE SOFTWARE OR THE
//   USE OR OTHER DEALINGS IN THE SOFTWARE.
#include "crypto/modular_inverse.hpp"

#include <cstdint>

#include "common/secret.hpp"

namespace vn::crypto::p256 {
namespace {

using i64 = std::int64_t;
using u64 = std::uint64_t;
using i128 = __int128;

constexpr u64 kM62 = ~u64{0} >> 2;

struct S62 {
  i64 v[5];
};

// The transition matrix of a batch, scaled by 2^62.
struct Matrix {
  i64 u, v, q, r;
};

// An odd modulus below 2^256 in 62-bit limbs, least significant first, with
// its inverse modulo 2^62.
struct Modulus {
  S62 m;
  u64 inv62;
};

// m⁻¹ mod 2^62 by Newton's iteration (each step doubles the correct bits).
constexpr u64 inverse_mod_2_62(i64 m0) {
  u64 x = 1;
  for (int i = 0; i < 6; ++i) x *= 2 - static_cast<u64>(m0) * x;
  return x & kM62;
}

// The group order n and the field prime p.
constexpr S62 kN = {{0x33B9CAC2FC632551, 0x339BEAB69C5E7A13, 0x3FFFFFFFFFFFFFFB, 0x3FFFFFC00000003F, 0xFF}};
constexpr S62 kP = {{0x3FFFFFFFFFFFFFFF, 0x3FFFFFFFF, 0, 0x3FFFFFC000000040, 0xFF}};
constexpr Modulus kOrderN = {kN, inverse_mod_2_62(kN.v[0])};
constexpr Modulus kPrimeP = {kP, inverse_mod_2_62(kP.v[0])};

// 59 divsteps on the low bits of f and g; zeta is -(delta + 1/2).
i64 divsteps_59(i64 zeta, u64 f, u64 g, Matrix& t) noexcept {
  // The identity times 8, so that 59 halvings leave the matrix scaled by
  // 2^62. Kept unsigned so that the left shifts are defined; the values stay
  // in [-2^62, 2^62] read as signed.
  u64 u = 8, v = 0, q = 0, r = 8;
  for (int i = 3; i < 62; ++i) {
    u64 mask1 = static_cast<u64>(zeta >> 63);  // zeta < 0
    const u64 mask2 = 0 - (g & 1);             // g odd
    const u64 x = (f ^ mask1) - mask1;
    const u64 y = (u ^ mask1) - mask1;
    const u64 z = (v ^ mask1) - mask1;
    g += x & mask2;
    q += y & mask2;
    r += z & mask2;
    mask1 &= mask2;
    zeta = (zeta ^ static_cast<i64>(mask1)) - 1;
    f += g & mask1;
    u += q & mask1;
    v += r & mask1;
    g >>= 1;
    u <<= 1;
    v <<= 1;
  }
  t = {static_cast<i64>(u), static_cast<i64>(v), static_cast<i64>(q), static_cast<i64>(r)};
  return zeta;
}

// [d, e] = t/2^62 · [d, e] mod m, adding the multiple of m that clears the
// low 62 bits. d and e stay in (-2m, m).
template <const Modulus& M>
void update_de(S62& d, S62& e, const Matrix& t) noexcept {
  const i64 sd = d.v[4] >> 63, se = e.v[4] >> 63;
  i64 md = (t.u & sd) + (t.v & se);
  i64 me = (t.q & sd) + (t.r & se);
  i128 cd = i128{t.u} * d.v[0] + i128{t.v} * e.v[0];
  i128 ce = i128{t.q} * d.v[0] + i128{t.r} * e.v[0];
  md -= static_cast<i64>((M.inv62 * static_cast<u64>(cd) + static_cast<u64>(md)) & kM62);
  me -= static_cast<i64>((M.inv62 * static_cast<u64>(ce) + static_cast<u64>(me)) & kM62);
  cd += i128{M.m.v[0]} * md;
  ce += i128{M.m.v[0]} * me;
  cd >>= 62;
  ce >>= 62;
  for (int i = 1; i < 5; ++i) {
    cd += i128{t.u} * d.v[i] + i128{t.v} * e.v[i] + i128{M.m.v[i]} * md;
    ce += i128{t.q} * d.v[i] + i128{t.r} * e.v[i] + i128{M.m.v[i]} * me;
    d.v[i - 1] = static_cast<i64>(static_cast<u64>(cd) & kM62);
    e.v[i - 1] = static_cast<i64>(static_cast<u64>(ce) & kM62);
    cd >>= 62;
    ce >>= 62;
  }
  d.v[4] = static_cast<i64>(cd);
  e.v[4] = static_cast<i64>(ce);
}

// [f, g] = t/2^62 · [f, g] (exact: the low 62 bits are zero).
void update_fg(S62& f, S62& g, const Matrix& t) noexcept {
  i128 cf = i128{t.u} * f.v[0] + i128{t.v} * g.v[0];
  i128 cg = i128{t.q} * f.v[0] + i128{t.r} * g.v[0];
  cf >>= 62;
  cg >>= 62;
  for (int i = 1; i < 5; ++i) {
    cf += i128{t.u} * f.v[i] + i128{t.v} * g.v[i];
    cg += i128{t.q} * f.v[i] + i128{t.r} * g.v[i];
    f.v[i - 1] = static_cast<i64>(static_cast<u64>(cf) & kM62);
    g.v[i - 1] = static_cast<i64>(static_cast<u64>(cg) & kM62);
    cf >>= 62;
    cg >>= 62;
  }
  f.v[4] = static_cast<i64>(cf);
  g.v[4] = static_cast<i64>(cg);
}

// Limbs back in [0, 2^62) after adding `mask & m`.
template <const Modulus& M>
void add_n_and_carry(S62& a, i64 mask) noexcept {
  for (int i = 0; i < 5; ++i) a.v[i] += M.m.v[i] & mask;
  for (int i = 0; i < 4; ++i) {
    a.v[i + 1] += a.v[i] >> 62;
    a.v[i] &= static_cast<i64>(kM62);
  }
}

// From (-2m, m) to [0, m), negated when `sign` is negative.
template <const Modulus& M>
void normalize(S62& a, i64 sign) noexcept {
  const i64 negative = a.v[4] >> 63, negate = sign >> 63;
  for (int i = 0; i < 5; ++i) a.v[i] += M.m.v[i] & negative;
  for (int i = 0; i < 5; ++i) a.v[i] = (a.v[i] ^ negate) - negate;
  add_n_and_carry<M>(a, 0);
  add_n_and_carry<M>(a, a.v[4] >> 63);
}

template <const Modulus& M>
void inverse(const unsigned char* k, unsigned char* out) noexcept {
  S62 g = {};
  for (int bit = 0, byte = 31; byte >= 0; --byte, bit += 8) {
    const u64 b = k[byte];
    g.v[bit / 62] |= static_cast<i64>((b << (bit % 62)) & kM62);
    if (bit % 62 > 54) g.v[bit / 62 + 1] |= static_cast<i64>(b >> (62 - bit % 62));
  }
  S62 d = {}, e = {{1}}, f = M.m;
  Matrix t;
  i64 zeta = -1;
  for (int i = 0; i < 10; ++i) {
    zeta = divsteps_59(zeta, static_cast<u64>(f.v[0]), static_cast<u64>(g.v[0]), t);
    update_de<M>(d, e, t);
    update_fg(f, g, t);
  }
  normalize<M>(d, f.v[4]);  // f ends as ±1
  for (int bit = 0, byte = 31; byte >= 0; --byte, bit += 8) {
    u64 b = static_cast<u64>(d.v[bit / 62]) >> (bit % 62);
    if (bit % 62 > 54) b |= static_cast<u64>(d.v[bit / 62 + 1]) << (62 - bit % 62);
    out[byte] = static_cast<unsigned char>(b);
  }
  wipe(&d, sizeof d);
  wipe(&e, sizeof e);
  wipe(&g, sizeof g);
  wipe(&f, sizeof f);
  wipe(&t, sizeof t);
}

}  // namespace

void inverse_mod_order(const unsigned char* a, unsigned char* out) noexcept { inverse<kOrderN>(a, out); }
void inverse_mod_prime(const unsigned char* a, unsigned char* out) noexcept { inverse<kPrimeP>(a, out); }

}  // namespace vn::crypto::p256
