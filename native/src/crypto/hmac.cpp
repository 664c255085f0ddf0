// HMAC through OpenSSL's MAC interface, fetched once per process. The digest
// is named on the first key only; later keys reuse it.
#include "crypto/hmac.hpp"

#include <openssl/core_names.h>

#include <new>

#include "common/error.hpp"

namespace vn::crypto {
namespace {

EVP_MAC* hmac_mac() {
  static EVP_MAC* const mac = EVP_MAC_fetch(nullptr, "HMAC", nullptr);  // kept for the process
  if (!mac) throw InternalFault("OpenSSL offers no HMAC");
  return mac;
}

const unsigned char* u8(std::string_view s) { return reinterpret_cast<const unsigned char*>(s.data()); }

}  // namespace

Hmac::Hmac(Digest digest) : ctx_(EVP_MAC_CTX_new(hmac_mac())), digest_(digest) {
  if (!ctx_) throw std::bad_alloc();
}

Hmac::~Hmac() { EVP_MAC_CTX_free(ctx_); }  // clears the keyed state

Secret Hmac::tag(std::string_view key, std::initializer_list<std::string_view> parts) {
  char sha1[] = "SHA1", sha256[] = "SHA256";
  const OSSL_PARAM params[] = {
      OSSL_PARAM_construct_utf8_string(OSSL_MAC_PARAM_DIGEST, digest_ == Digest::sha1 ? sha1 : sha256, 0),
      OSSL_PARAM_construct_end()};
  // A non-null pointer even for an empty key: null would mean "keep the old key".
  static const unsigned char empty = 0;
  const unsigned char* k = key.empty() ? &empty : u8(key);
  if (EVP_MAC_init(ctx_, k, key.size(), digest_set_ ? nullptr : params) != 1) throw InternalFault("HMAC failed");
  digest_set_ = true;
  for (std::string_view part : parts)
    if (!part.empty() && EVP_MAC_update(ctx_, u8(part), part.size()) != 1) throw InternalFault("HMAC failed");
  Secret out(digest_ == Digest::sha1 ? 20 : 32);
  std::size_t written = 0;
  if (EVP_MAC_final(ctx_, out.data(), &written, out.size()) != 1 || written != out.size())
    throw InternalFault("HMAC failed");
  return out;
}

Secret hmac(Digest digest, std::string_view key, std::string_view data) { return Hmac(digest).tag(key, {data}); }

}  // namespace vn::crypto
