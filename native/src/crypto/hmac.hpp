// HMAC (RFC 2104) through OpenSSL, for SHA-1 and SHA-256.
#pragma once
#include <initializer_list>
#include <string_view>

#include <openssl/evp.h>

#include "common/secret.hpp"

namespace vn::crypto {

enum class Digest { sha1, sha256 };

// One digest context for many tags under changing keys (as an HMAC-DRBG
// needs): re-keying costs two hash starts, not a MAC set-up.
class Hmac {
 public:
  explicit Hmac(Digest digest);
  Hmac(const Hmac&) = delete;
  Hmac& operator=(const Hmac&) = delete;
  ~Hmac();
  // The full-length tag of the concatenated parts under `key` (which may be empty).
  Secret tag(std::string_view key, std::initializer_list<std::string_view> parts);

 private:
  EVP_MD_CTX* ctx_;
  const EVP_MD* md_;
};

// The tag of `data` under `key`.
Secret hmac(Digest digest, std::string_view key, std::string_view data);

}  // namespace vn::crypto
