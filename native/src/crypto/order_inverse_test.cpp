// The inverse modulo the group order against OpenSSL's BN_mod_inverse, on
// the edges of the range, values with long runs of set or clear bits, and
// pseudo-random values.
#include <gtest/gtest.h>
#include <openssl/bn.h>
#include <openssl/sha.h>

#include <string>
#include <vector>

#include "crypto/order_inverse.hpp"
#include "crypto/p256.hpp"

namespace vn::crypto::p256 {
namespace {

using Bytes = std::vector<unsigned char>;

// Parses exactly 64 hex digits into 32 big-endian bytes, two digits per byte.
Bytes from_hex(const std::string& hex) {
  Bytes out(32, 0);
  for (std::size_t i = 0; i < 32; ++i) out[i] = static_cast<unsigned char>(std::stoi(hex.substr(2 * i, 2), nullptr, 16));
  return out;
}

// BN_mod_inverse modulo kOrder is the reference. A null result fails through EXPECT_NE and yields
// all zeros.
Bytes oracle(const Bytes& k) {
  BN_CTX* ctx = BN_CTX_new();
  BIGNUM* n = BN_bin2bn(kOrder, 32, nullptr);
  BIGNUM* x = BN_bin2bn(k.data(), 32, nullptr);
  BIGNUM* inv = BN_mod_inverse(nullptr, x, n, ctx);
  Bytes out(32, 0);
  EXPECT_NE(inv, nullptr);
  if (inv) BN_bn2binpad(inv, out.data(), 32);
  BN_free(inv);
  BN_free(x);
  BN_free(n);
  BN_CTX_free(ctx);
  return out;
}

// Prefilled with 0xAA, so output bytes left unwritten cause a mismatch.
Bytes inverse(const Bytes& k) {
  Bytes out(32, 0xAA);
  inverse_mod_order(k.data(), out.data());
  return out;
}

TEST(OrderInverse, MatchesOpenSsl) {
  // The first 31 bytes of n; n's last byte is 0x51, so appending one byte gives values just below
  // n.
  const std::string n_minus = "FFFFFFFF00000000FFFFFFFFFFFFFFFFBCE6FAADA7179E84F3B9CAC2FC6325";
  const std::vector<std::string> cases = {
      std::string(62, '0') + "01",
      std::string(62, '0') + "02",
      std::string(62, '0') + "03",
      n_minus + "50",  // n - 1
      n_minus + "4F",  // n - 2
      "8000000000000000000000000000000000000000000000000000000000000000",
      "7FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF",
      "FFFFFFFF00000000000000000000000000000000000000000000000000000000",
      "00000000FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF",
      "FFFFFFFEFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF",
      "0000000000000000000000000000000100000000000000000000000000000000",
      "C9AFA9D845BA75166B5C215767B1D6934E50C3DB36E89B127B8A622B120F6721",
  };
  // Each case must pass scalar_in_range, which requires a value from 1 to n - 1, so a mistyped
  // case fails outright instead of feeding an invalid input.
  for (const auto& hex : cases) {
    SCOPED_TRACE(hex);
    const Bytes k = from_hex(hex);
    ASSERT_TRUE(scalar_in_range(k.data()));
    EXPECT_EQ(inverse(k), oracle(k));
  }
}

TEST(OrderInverse, MatchesOpenSslOnPseudoRandomValues) {
  int checked = 0;
  // Inputs are SHA-256 of the counter's bytes, a repeatable set; values outside 1 to n - 1 are
  // skipped.
  for (unsigned i = 0; i < 2000; ++i) {
    Bytes k(32);
    SHA256(reinterpret_cast<const unsigned char*>(&i), sizeof i, k.data());
    if (!scalar_in_range(k.data())) continue;
    SCOPED_TRACE(i);
    ASSERT_EQ(inverse(k), oracle(k));
    ++checked;
  }
  // n's top 32 bits are all set, so almost every hash is in range; the bound fails only if most
  // values were skipped.
  EXPECT_GT(checked, 1900);
}

}  // namespace
}  // namespace vn::crypto::p256
