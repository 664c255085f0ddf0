// HMAC through OpenSSL's MAC interface, fetched once per process.
#include "crypto/hmac.hpp"

#include <openssl/core_names.h>

#include <new>

#include "common/error.hpp"
#include "crypto/openssl_ptr.hpp"

namespace vn::crypto {
namespace {

EVP_MAC* hmac_mac() {
  static EVP_MAC* const mac = EVP_MAC_fetch(nullptr, "HMAC", nullptr);  // kept for the process
  if (!mac) throw InternalFault("OpenSSL offers no HMAC");
  return mac;
}

}  // namespace

Secret hmac(Digest digest, std::string_view key, std::string_view data) {
  MacCtxPtr ctx(EVP_MAC_CTX_new(hmac_mac()));
  if (!ctx) throw std::bad_alloc();
  char sha1[] = "SHA1", sha256[] = "SHA256";
  const OSSL_PARAM params[] = {
      OSSL_PARAM_construct_utf8_string(OSSL_MAC_PARAM_DIGEST, digest == Digest::sha1 ? sha1 : sha256, 0),
      OSSL_PARAM_construct_end()};
  // A non-null pointer even for an empty key: null would mean "keep the old key".
  static const unsigned char empty = 0;
  const auto* k = key.empty() ? &empty : reinterpret_cast<const unsigned char*>(key.data());
  Secret out(digest == Digest::sha1 ? 20 : 32);
  std::size_t written = 0;
  if (EVP_MAC_init(ctx.get(), k, key.size(), params) != 1 ||
      EVP_MAC_update(ctx.get(), reinterpret_cast<const unsigned char*>(data.data()), data.size()) != 1 ||
      EVP_MAC_final(ctx.get(), out.data(), &written, out.size()) != 1 || written != out.size())
    throw InternalFault("HMAC failed");
  return out;
}

}  // namespace vn::crypto
