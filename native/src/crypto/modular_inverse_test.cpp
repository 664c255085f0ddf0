// The inverses modulo the group order and the field prime against OpenSSL's
// BN_mod_inverse, on the edges of the range, values with long runs of set or
// clear bits, every power of two, and pseudo-random values.
#include <gtest/gtest.h>
#include <openssl/bn.h>
#include <openssl/sha.h>

#include <string>
#include <vector>

#include "crypto/modular_inverse.hpp"
#include "crypto/p256.hpp"

namespace vn::crypto::p256 {
namespace {

using Bytes = std::vector<unsigned char>;
using Inverse = void (*)(const unsigned char*, unsigned char*) noexcept;

// Parses exactly 64 hex digits into 32 big-endian bytes, two digits per byte; a shorter string
// makes substr or std::stoi throw.
Bytes from_hex(const std::string& hex) {
  Bytes out(32, 0);
  for (std::size_t i = 0; i < 32; ++i) out[i] = static_cast<unsigned char>(std::stoi(hex.substr(2 * i, 2), nullptr, 16));
  return out;
}

const Bytes kPrime = from_hex("FFFFFFFF00000001000000000000000000000000FFFFFFFFFFFFFFFFFFFFFFFF");

// Pairs a modulus's big-endian bytes with the inverse under test, so each test runs one loop over
// n and p. The name labels failures through SCOPED_TRACE.
struct Modulus {
  const char* name;
  Bytes m;
  Inverse inverse;
};

const std::vector<Modulus>& moduli() {
  static const std::vector<Modulus> all = {{"n", Bytes(kOrder, kOrder + 32), inverse_mod_order},
                                           {"p", kPrime, inverse_mod_prime}};
  return all;
}

// Vector comparison is lexicographic, which for two 32-byte big-endian values is numeric order.
bool below(const Bytes& a, const Bytes& m) { return a < m; }  // big-endian, equal lengths

// BN_mod_inverse is the reference. A null result fails the test through EXPECT_NE and leaves the
// output all zeros.
Bytes oracle(const Bytes& a, const Bytes& m) {
  BN_CTX* ctx = BN_CTX_new();
  BIGNUM* bm = BN_bin2bn(m.data(), 32, nullptr);
  BIGNUM* x = BN_bin2bn(a.data(), 32, nullptr);
  BIGNUM* inv = BN_mod_inverse(nullptr, x, bm, ctx);
  Bytes out(32, 0);
  EXPECT_NE(inv, nullptr);
  if (inv) BN_bn2binpad(inv, out.data(), 32);
  BN_free(inv);
  BN_free(x);
  BN_free(bm);
  BN_CTX_free(ctx);
  return out;
}

// Prefilled with 0xAA, so bytes the function leaves unwritten show up as a mismatch instead of
// passing.
Bytes inverse(const Modulus& m, const Bytes& a) {
  Bytes out(32, 0xAA);
  m.inverse(a.data(), out.data());
  return out;
}

// m - d, for small d.
Bytes minus(const Bytes& m, unsigned d) {
  // Subtracts byte by byte from the low end, carrying a borrow, and stops once the borrow is 0.
  // For example, p's last byte 0xFF minus 3 gives 0xFC with no borrow.
  Bytes out = m;
  for (int i = 31; i >= 0 && d; --i) {
    const unsigned v = out[i];
    out[i] = static_cast<unsigned char>(v - d);
    d = v < d ? 1 : 0;
  }
  return out;
}

TEST(ModularInverse, MatchesOpenSslOnEdgesAndBitPatterns) {
  for (const Modulus& m : moduli()) {
    // The three largest valid inputs.
    std::vector<Bytes> cases = {minus(m.m, 1), minus(m.m, 2), minus(m.m, 3)};
    for (const std::string hex : {
             "7FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF",
             "FFFFFFFF00000000000000000000000000000000000000000000000000000000",
             "00000000FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF",
             "FFFFFFFEFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF",
             "3FFFFFFFFFFFFFFFC000000000000000FFFFFFFFFFFFFFFF0000000000000003",
             "C9AFA9D845BA75166B5C215767B1D6934E50C3DB36E89B127B8A622B120F6721",
         })
      cases.push_back(from_hex(hex));
    // For example, bit 7 gives power with last byte 0x80 and ones with last byte 0xFF.
    for (int bit = 0; bit < 256; ++bit) {  // 2^bit and 2^(bit+1) - 1, across every limb boundary
      Bytes power(32, 0), ones(32, 0);
      power[31 - bit / 8] = static_cast<unsigned char>(1u << (bit % 8));
      for (int b = 0; b <= bit; ++b) ones[31 - b / 8] |= static_cast<unsigned char>(1u << (b % 8));
      cases.push_back(power);
      // At bit 255, ones is all 32 bytes of 0xFF, which is not below either modulus, so it is
      // skipped; 2^255 is kept.
      if (below(ones, m.m)) cases.push_back(ones);
    }
    for (const Bytes& a : cases) {
      SCOPED_TRACE(m.name);
      // Checks the precondition that each input is below m before comparing against the oracle.
      ASSERT_TRUE(below(a, m.m));
      EXPECT_EQ(inverse(m, a), oracle(a, m.m));
    }
  }
}

TEST(ModularInverse, MatchesOpenSslOnPseudoRandomValues) {
  for (const Modulus& m : moduli()) {
    int checked = 0;
    // Each input is SHA-256 of the counter's bytes, so the same values recur from run to run on
    // one byte order; hashes not below m are skipped.
    for (unsigned i = 0; i < 2000; ++i) {
      Bytes a(32);
      SHA256(reinterpret_cast<const unsigned char*>(&i), sizeof i, a.data());
      if (!below(a, m.m)) continue;
      SCOPED_TRACE(std::string(m.name) + " " + std::to_string(i));
      ASSERT_EQ(inverse(m, a), oracle(a, m.m));
      ++checked;
    }
    // Both moduli begin with four 0xFF bytes, so only a tiny share of hashes is skipped and nearly
    // all 2000 are checked. The bound fails if most values were skipped.
    EXPECT_GT(checked, 1900);
  }
}

}  // namespace
}  // namespace vn::crypto::p256
