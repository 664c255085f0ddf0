// RFC 6979 nonce derivation: an HMAC-DRBG seeded with the private key and
// the reduced digest. With qlen = hlen = 256, bits2int is the identity and
// bits2octets a single conditional subtraction of n.
#include "crypto/rfc6979.hpp"

#include <string>

#include "crypto/hmac.hpp"
#include "crypto/p256.hpp"

namespace vn::crypto::p256 {
namespace {

// a - b over 32 big-endian bytes into out; returns the final borrow.
unsigned subtract(const unsigned char* a, const unsigned char* b, unsigned char* out) noexcept {
  unsigned borrow = 0;
  for (int i = 31; i >= 0; --i) {
    const unsigned d = unsigned{a[i]} - unsigned{b[i]} - borrow;
    out[i] = static_cast<unsigned char>(d);
    borrow = (d >> 31) & 1;
  }
  return borrow;
}

std::string_view view(const unsigned char* p, std::size_t n) { return {reinterpret_cast<const char*>(p), n}; }

}  // namespace

Secret rfc6979_nonce(const Secret& x, const unsigned char* h1) {
  // bits2octets(h1) = h1 mod n, chosen without a branch on its value.
  unsigned char reduced[kScalar];
  unsigned char minus_n[kScalar];
  const unsigned below_n = subtract(h1, kOrder, minus_n);
  const unsigned char mask = static_cast<unsigned char>(0 - below_n);  // 0xFF when h1 < n
  for (std::size_t i = 0; i < kScalar; ++i)
    reduced[i] = static_cast<unsigned char>((h1[i] & mask) | (minus_n[i] & ~mask));
  const std::string_view h = view(reduced, kScalar);

  Hmac mac(Digest::sha256);
  const std::string_view zero("\x00", 1), one("\x01", 1);
  Secret v(std::string(kScalar, '\x01'));
  Secret k(std::string(kScalar, '\x00'));
  k = mac.tag(k.view(), {v.view(), zero, x.view(), h});
  v = mac.tag(k.view(), {v.view()});
  k = mac.tag(k.view(), {v.view(), one, x.view(), h});
  v = mac.tag(k.view(), {v.view()});
  while (true) {
    v = mac.tag(k.view(), {v.view()});
    if (scalar_in_range(v.data())) return v;
    k = mac.tag(k.view(), {v.view(), zero});
    v = mac.tag(k.view(), {v.view()});
  }
}

}  // namespace vn::crypto::p256
