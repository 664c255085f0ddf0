// The affine x against OpenSSL's own conversion, for Jacobian points as
// OpenSSL's multiplications leave them and for hand-made (X, Z) pairs.
#include <gtest/gtest.h>
#include <openssl/bn.h>
#include <openssl/ec.h>
#include <openssl/obj_mac.h>
#include <openssl/sha.h>

#include <string>
#include <vector>

#include "crypto/affine_x.hpp"

#pragma GCC diagnostic ignored "-Wdeprecated-declarations"

namespace vn::crypto::p256 {
namespace {

using Bytes = std::vector<unsigned char>;

Bytes bytes_of(const BIGNUM* bn) {
  Bytes out(32, 0);
  // BN_bn2binpad returns the padded length, or -1 for a value longer than 32 bytes; zeros go on
  // the left, which keeps the result big-endian.
  EXPECT_EQ(BN_bn2binpad(bn, out.data(), 32), 32);
  return out;
}

Bytes ours(const BIGNUM* x, const BIGNUM* z) {
  // The 0xAA prefill makes any byte that affine_x left unwritten show up in the comparison.
  Bytes out(32, 0xAA);
  affine_x(bytes_of(x).data(), bytes_of(z).data(), out.data());
  return out;
}

struct Curve {
  // Both members are created on construction and freed in reverse order when the test's scope
  // ends.
  EC_GROUP* group = EC_GROUP_new_by_curve_name(NID_X9_62_prime256v1);
  BN_CTX* ctx = BN_CTX_new();
  ~Curve() {
    BN_CTX_free(ctx);
    EC_GROUP_free(group);
  }
};

TEST(AffineX, MatchesOpenSslForMultiplesOfTheBasePointAndSums) {
  Curve c;
  const BIGNUM* order = EC_GROUP_get0_order(c.group);
  BIGNUM* n_minus_1 = BN_dup(order);
  BN_sub_word(n_minus_1, 1);
  // Scalars 1, 2 and n − 1 come first, then 300 taken from SHA-256 of the loop counter's bytes and
  // reduced modulo the order.
  std::vector<BIGNUM*> scalars = {BN_new(), BN_new(), n_minus_1};
  BN_set_word(scalars[0], 1);
  BN_set_word(scalars[1], 2);
  for (unsigned i = 0; i < 300; ++i) {
    unsigned char h[32];
    SHA256(reinterpret_cast<const unsigned char*>(&i), sizeof i, h);
    BIGNUM* k = BN_bin2bn(h, 32, nullptr);
    BN_nnmod(k, k, order, c.ctx);
    scalars.push_back(k);
  }
  EC_POINT* q = EC_POINT_new(c.group);
  EC_POINT* p = EC_POINT_new(c.group);
  BIGNUM *x = BN_new(), *z = BN_new(), *affine = BN_new();
  const auto check = [&] {
    // The point at infinity has Z = 0, which affine_x does not accept, so it is skipped.
    if (EC_POINT_is_at_infinity(c.group, p)) return;
    // OpenSSL's stored Jacobian X and Z are given to affine_x, and OpenSSL's own affine conversion
    // supplies the expected x.
    ASSERT_EQ(EC_POINT_get_Jprojective_coordinates_GFp(c.group, p, x, nullptr, z, c.ctx), 1);
    ASSERT_EQ(EC_POINT_get_affine_coordinates(c.group, p, affine, nullptr, c.ctx), 1);
    EXPECT_EQ(ours(x, z), bytes_of(affine));
  };
  for (std::size_t i = 0; i < scalars.size(); ++i) {
    SCOPED_TRACE(i);
    // k·G, and k·G + k'·Q with Q the point before: both paths of OpenSSL's multiplication.
    ASSERT_EQ(EC_POINT_mul(c.group, p, scalars[i], nullptr, nullptr, c.ctx), 1);
    check();
    if (i > 0) {
      ASSERT_EQ(EC_POINT_mul(c.group, p, scalars[i], q, scalars[i - 1], c.ctx), 1);
      check();
    }
    // q keeps the last point computed, which is the sum when i > 0, for the next round's second
    // multiplication.
    EC_POINT_copy(q, p);
  }
  for (BIGNUM* k : scalars) BN_free(k);
  BN_free(x);
  BN_free(z);
  BN_free(affine);
  EC_POINT_free(p);
  EC_POINT_free(q);
}

TEST(AffineX, DividesByZSquaredModP) {
  // X / Z² for Z = 1, 2, p - 1 and a large X: exact answers known in advance.
  const std::string p_minus_1 = "FFFFFFFF00000001000000000000000000000000FFFFFFFFFFFFFFFFFFFFFFFE";
  // Worked cases: 0x10 / 2² = 4, and 0x0C / (−1)² = 0x0C.
  const struct {
    std::string x, z, expected;
  } cases[] = {
      {"05", "01", "05"},
      {"10", "02", "04"},
      {p_minus_1, "01", p_minus_1},
      {p_minus_1, p_minus_1, p_minus_1},  // (-1)/(-1)² = -1
      {"0C", p_minus_1, "0C"},
  };
  for (const auto& t : cases) {
    SCOPED_TRACE(t.x + " / " + t.z);
    BIGNUM *x = nullptr, *z = nullptr, *e = nullptr;
    // BN_hex2bn allocates a new BIGNUM when the pointer it is given holds null.
    BN_hex2bn(&x, t.x.c_str());
    BN_hex2bn(&z, t.z.c_str());
    BN_hex2bn(&e, t.expected.c_str());
    EXPECT_EQ(ours(x, z), bytes_of(e));
    BN_free(x);
    BN_free(z);
    BN_free(e);
  }
}

}  // namespace
}  // namespace vn::crypto::p256
