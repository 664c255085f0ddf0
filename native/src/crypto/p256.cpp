// P-256 arithmetic on OpenSSL's EC interface (its P-256 code is constant
// time for secret scalars). ECDSA signing takes our own RFC 6979 nonce
// through ECDSA_do_sign_ex, which OpenSSL 3.0 deprecates but still offers:
// its EVP interface has no way to pass a nonce. Inverses modulo n and p are
// ours (modular_inverse.hpp): OpenSSL 3.0 offers no fast constant-time one.
#include "crypto/p256.hpp"

#include <openssl/ecdsa.h>
#include <openssl/obj_mac.h>
#include <openssl/sha.h>

#include <memory>
#include <new>

#include "common/error.hpp"
#include "crypto/affine_x.hpp"
#include "crypto/modular_inverse.hpp"
#include "crypto/openssl_ptr.hpp"
#include "crypto/rfc6979.hpp"

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"

namespace vn::crypto::p256 {

const unsigned char kOrder[kScalar] = {
    0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
    0xBC, 0xE6, 0xFA, 0xAD, 0xA7, 0x17, 0x9E, 0x84, 0xF3, 0xB9, 0xCA, 0xC2, 0xFC, 0x63, 0x25, 0x51};

namespace {

struct KeyFree {
  void operator()(EC_KEY* k) const noexcept { EC_KEY_free(k); }
};
using KeyPtr = std::unique_ptr<EC_KEY, KeyFree>;
using SigPtr = std::unique_ptr<ECDSA_SIG, Freer<ECDSA_SIG_free>>;

// The curve, built once; OpenSSL only reads it afterwards.
const EC_GROUP* group() {
  static EC_GROUP* const g = EC_GROUP_new_by_curve_name(NID_X9_62_prime256v1);
  if (!g) throw InternalFault("OpenSSL offers no P-256");
  return g;
}

[[noreturn]] void fail(const char* what) { throw InternalFault(std::string("P-256: ") + what); }

template <class T>
T* made(T* p) {
  if (!p) throw std::bad_alloc();
  return p;
}

BnPtr secret_bn(const Secret& d) {
  BnPtr bn(made(BN_secure_new()));
  BN_set_flags(bn.get(), BN_FLG_CONSTTIME);
  if (!BN_bin2bn(d.data(), static_cast<int>(d.size()), bn.get())) fail("scalar");
  return bn;
}

BnPtr public_bn(const unsigned char* p, std::size_t n) {
  BnPtr bn(made(BN_bin2bn(p, static_cast<int>(n), nullptr)));
  return bn;
}

PointPtr read_point(std::string_view point, BN_CTX* ctx) {
  PointPtr p(made(EC_POINT_new(group())));
  // oct2point refuses coordinates not below the prime and points off the curve.
  if (point.size() != kPoint || static_cast<unsigned char>(point[0]) != 0x04 ||
      EC_POINT_oct2point(group(), p.get(), reinterpret_cast<const unsigned char*>(point.data()), point.size(),
                         ctx) != 1)
    return nullptr;
  return p;
}

std::string write_point(const EC_POINT* p, BN_CTX* ctx) {
  std::string out(kPoint, '\0');
  if (EC_POINT_point2oct(group(), p, POINT_CONVERSION_UNCOMPRESSED, reinterpret_cast<unsigned char*>(out.data()),
                         out.size(), ctx) != kPoint)
    fail("point encoding");
  return out;
}

void sha256(std::string_view message, unsigned char* digest) {
  SHA256(reinterpret_cast<const unsigned char*>(message.data()), message.size(), digest);
}

// The affine x of `p` (not at infinity) reduced mod n: ECDSA's r.
BnPtr x_mod_n(const EC_POINT* p, BN_CTX* ctx) {
  BnPtr big_x(made(BN_secure_new()));
  BnPtr big_z(made(BN_secure_new()));
  Secret xz(2 * kScalar);
  if (EC_POINT_get_Jprojective_coordinates_GFp(group(), p, big_x.get(), nullptr, big_z.get(), ctx) != 1 ||
      BN_bn2binpad(big_x.get(), xz.data(), 32) != 32 || BN_bn2binpad(big_z.get(), xz.data() + 32, 32) != 32)
    fail("Jacobian coordinates");
  unsigned char x[kScalar];
  affine_x(xz.data(), xz.data() + 32, x);
  BnPtr r = public_bn(x, sizeof x);
  if (BN_nnmod(r.get(), r.get(), EC_GROUP_get0_order(group()), ctx) != 1) fail("x mod n");
  return r;
}

KeyPtr key_on_curve() {
  KeyPtr key(made(EC_KEY_new()));
  if (EC_KEY_set_group(key.get(), group()) != 1) fail("key set-up");
  return key;
}

}  // namespace

bool scalar_in_range(const unsigned char* scalar) noexcept {
  // Borrow of scalar - n tells scalar < n; OR of the bytes tells non-zero.
  unsigned borrow = 0;
  unsigned any = 0;
  for (int i = 31; i >= 0; --i) {
    const unsigned d = unsigned{scalar[i]} - unsigned{kOrder[i]} - borrow;
    borrow = (d >> 31) & 1;
    any |= scalar[i];
  }
  const unsigned nonzero = ((any | (0u - any)) >> 31) & 1;
  return (borrow & nonzero) == 1;
}

Secret new_scalar() {
  Secret d(kScalar);
  do {
    random_bytes(d.data(), d.size());
  } while (!scalar_in_range(d.data()));
  return d;
}

std::string public_of(const Secret& d) {
  BnCtxPtr ctx(made(BN_CTX_secure_new()));
  BnPtr scalar = secret_bn(d);
  PointPtr p(made(EC_POINT_new(group())));
  if (EC_POINT_mul(group(), p.get(), scalar.get(), nullptr, nullptr, ctx.get()) != 1) fail("d·G");
  return write_point(p.get(), ctx.get());
}

bool on_curve(std::string_view point) {
  BnCtxPtr ctx(made(BN_CTX_new()));
  return read_point(point, ctx.get()) != nullptr;
}

Secret ecdh_x(const Secret& d, std::string_view point) {
  BnCtxPtr ctx(made(BN_CTX_secure_new()));
  PointPtr q = read_point(point, ctx.get());
  if (!q) fail("ECDH with a point off the curve");
  BnPtr scalar = secret_bn(d);
  PointPtr product(made(EC_POINT_new(group())));
  BnPtr x(made(BN_secure_new()));
  if (EC_POINT_mul(group(), product.get(), nullptr, q.get(), scalar.get(), ctx.get()) != 1 ||
      EC_POINT_get_affine_coordinates(group(), product.get(), x.get(), nullptr, ctx.get()) != 1)
    fail("ECDH");
  Secret z(kScalar);
  if (BN_bn2binpad(x.get(), z.data(), static_cast<int>(z.size())) != static_cast<int>(kScalar)) fail("ECDH x");
  return z;
}

std::string sign(const Secret& d, std::string_view message) {
  unsigned char digest[SHA256_DIGEST_LENGTH];
  sha256(message, digest);
  const Secret k_bytes = rfc6979_nonce(d, digest);

  BnCtxPtr ctx(made(BN_CTX_secure_new()));
  BnPtr k = secret_bn(k_bytes);
  // r = (k·G).x mod n
  PointPtr kg(made(EC_POINT_new(group())));
  if (EC_POINT_mul(group(), kg.get(), k.get(), nullptr, nullptr, ctx.get()) != 1) fail("k·G");
  BnPtr r = x_mod_n(kg.get(), ctx.get());
  Secret k_inv_bytes(kScalar);
  inverse_mod_order(k_bytes.data(), k_inv_bytes.data());
  BnPtr k_inv = secret_bn(k_inv_bytes);

  KeyPtr key = key_on_curve();
  BnPtr priv = secret_bn(d);
  if (EC_KEY_set_private_key(key.get(), priv.get()) != 1) fail("private key");
  SigPtr sig(ECDSA_do_sign_ex(digest, sizeof digest, k_inv.get(), r.get(), key.get()));
  if (!sig) fail("signing");
  const BIGNUM* sig_r = nullptr;
  const BIGNUM* sig_s = nullptr;
  ECDSA_SIG_get0(sig.get(), &sig_r, &sig_s);
  std::string out(kSignature, '\0');
  auto* o = reinterpret_cast<unsigned char*>(out.data());
  if (BN_bn2binpad(sig_r, o, 32) != 32 || BN_bn2binpad(sig_s, o + 32, 32) != 32) fail("signature encoding");
  return out;
}

bool verify(std::string_view point, std::string_view message, std::string_view signature) {
  if (signature.size() != kSignature) return false;
  const auto* sig_bytes = reinterpret_cast<const unsigned char*>(signature.data());
  if (!scalar_in_range(sig_bytes) || !scalar_in_range(sig_bytes + 32)) return false;
  BnCtxPtr ctx(made(BN_CTX_new()));
  PointPtr q = read_point(point, ctx.get());
  if (!q) return false;
  // Done here rather than by ECDSA_do_verify, which spends a tenth of the
  // call on setting up a key object and a slower inverse of s.
  // w = s⁻¹, u1 = e·w, u2 = r·w (mod n); valid when (u1·G + u2·Q).x ≡ r.
  unsigned char digest[SHA256_DIGEST_LENGTH];
  sha256(message, digest);
  unsigned char w_bytes[kScalar];
  inverse_mod_order(sig_bytes + 32, w_bytes);
  const BIGNUM* order = EC_GROUP_get0_order(group());
  BnPtr r = public_bn(sig_bytes, 32);
  BnPtr w = public_bn(w_bytes, kScalar);
  BnPtr u1 = public_bn(digest, sizeof digest);
  BnPtr u2(made(BN_new()));
  PointPtr sum(made(EC_POINT_new(group())));
  if (BN_mod_mul(u1.get(), u1.get(), w.get(), order, ctx.get()) != 1 ||
      BN_mod_mul(u2.get(), r.get(), w.get(), order, ctx.get()) != 1 ||
      EC_POINT_mul(group(), sum.get(), u1.get(), q.get(), u2.get(), ctx.get()) != 1)
    fail("u1·G + u2·Q");
  if (EC_POINT_is_at_infinity(group(), sum.get()) == 1) return false;
  return BN_cmp(x_mod_n(sum.get(), ctx.get()).get(), r.get()) == 0;
}

}  // namespace vn::crypto::p256

#pragma GCC diagnostic pop
