// AES-256-GCM (NIST SP 800-38D) with 96-bit nonces and 128-bit tags. The key
// schedule is set up once, so a stream of chunks under one key only resets
// the nonce for each.
#pragma once
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string_view>

#include <openssl/evp.h>

#include "common/secret.hpp"

namespace vn::crypto {

inline constexpr std::size_t kGcmNonce = 12;
inline constexpr std::size_t kGcmTag = 16;

class AesGcm {
 public:
  // `key` is 32 bytes; the context keeps its own (cleared) copy.
  explicit AesGcm(const Secret& key);
  AesGcm(const AesGcm&) = delete;
  AesGcm& operator=(const AesGcm&) = delete;
  ~AesGcm();

  // Encrypts the concatenation of `pieces` into `out` (as long as the
  // pieces together) and writes the tag. False when GCM cannot take the
  // input (beyond its length limits).
  bool seal(const unsigned char* nonce, std::string_view aad, std::initializer_list<std::string_view> pieces,
            unsigned char* out, unsigned char* tag);
  // Decrypts into `out` and checks the tag; on false, `out` holds nothing
  // of use and has been wiped.
  bool open(const unsigned char* nonce, std::string_view aad, std::initializer_list<std::string_view> pieces,
            unsigned char* out, const unsigned char* tag);

 private:
  EVP_CIPHER_CTX* encrypt_;
  EVP_CIPHER_CTX* decrypt_;
};

}  // namespace vn::crypto
