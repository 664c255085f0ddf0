// HKDF through OpenSSL's KDF interface, fetched once per process.
#include "crypto/hkdf.hpp"

#include <openssl/core_names.h>
#include <openssl/kdf.h>

#include "common/error.hpp"
#include "crypto/openssl_ptr.hpp"

namespace vn::crypto {
namespace {

// The fetched algorithm sits in a function-local static, so the fetch runs once; if it fails the
// pointer stays null and every later call throws as well.
EVP_KDF* hkdf() {
  static EVP_KDF* const kdf = EVP_KDF_fetch(nullptr, "HKDF", nullptr);  // kept for the process
  if (!kdf) throw InternalFault("OpenSSL offers no HKDF");
  return kdf;
}

OSSL_PARAM octets(const char* name, std::string_view v) {
  // OpenSSL does not write through these; it wants a non-null pointer even
  // for empty input.
  static const char empty = 0;
  return OSSL_PARAM_construct_octet_string(name, const_cast<char*>(v.empty() ? &empty : v.data()), v.size());
}

}  // namespace

std::optional<Secret> hkdf_sha256(std::string_view salt, std::string_view ikm, std::string_view info,
                                  std::size_t size) {
  // The cap is 255 blocks of SHA-256's 32 bytes, so 1 to 8160 bytes reach OpenSSL; 0 or 8161 and
  // up return nullopt at once.
  if (size == 0 || size > 255 * 32) return std::nullopt;
  KdfCtxPtr ctx(EVP_KDF_CTX_new(hkdf()));
  if (!ctx) throw std::bad_alloc();
  // A writable array because the constructor takes a non-const char*; length 0 makes OpenSSL
  // measure the string up to its terminator.
  char digest[] = "SHA256";
  // Five slots hold the digest, key, optional salt, info and end marker; n counts the filled ones.
  OSSL_PARAM params[5];
  int n = 0;
  params[n++] = OSSL_PARAM_construct_utf8_string(OSSL_KDF_PARAM_DIGEST, digest, 0);
  params[n++] = octets(OSSL_KDF_PARAM_KEY, ikm);
  // An empty salt is left out of the parameters rather than passed as zero bytes.
  if (!salt.empty()) params[n++] = octets(OSSL_KDF_PARAM_SALT, salt);
  params[n++] = octets(OSSL_KDF_PARAM_INFO, info);
  params[n] = OSSL_PARAM_construct_end();
  Secret out(size);
  if (EVP_KDF_derive(ctx.get(), out.data(), out.size(), params) != 1) return std::nullopt;
  return out;
}

// The fixed size of 32 passes the check above, so a nullopt here can only come from EVP_KDF_derive
// failing, and it is thrown.
Secret hkdf_sha256_key(std::string_view salt, std::string_view ikm, std::string_view info) {
  auto key = hkdf_sha256(salt, ikm, info, 32);
  if (!key) throw InternalFault("HKDF failed");
  return std::move(*key);
}

}  // namespace vn::crypto
