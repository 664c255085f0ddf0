// AES-256-GCM through Intel's ipsec-mb, for the CPUs on which its VAES and
// AVX-512 code runs: there it is about 2.5 times as fast as OpenSSL 3.0's.
// The same interface as AesGcm (96-bit nonces, 128-bit tags).
#pragma once
#include <cstddef>
#include <initializer_list>
#include <memory>
#include <string_view>

#include "common/secret.hpp"

namespace vn::crypto {

class IpsecGcm {
 public:
  // Whether this CPU has what the fast code needs (AVX-512, VAES,
  // VPCLMULQDQ) and the library passed its self-test; found out once.
  static bool available() noexcept;

  // Only when available(). `key` is 32 bytes.
  explicit IpsecGcm(const Secret& key);
  IpsecGcm(const IpsecGcm&) = delete;
  IpsecGcm& operator=(const IpsecGcm&) = delete;
  ~IpsecGcm();  // wipes the key schedule

  bool seal(const unsigned char* nonce, std::string_view aad, std::initializer_list<std::string_view> pieces,
            unsigned char* out, unsigned char* tag);
  bool open(const unsigned char* nonce, std::string_view aad, std::initializer_list<std::string_view> pieces,
            unsigned char* out, const unsigned char* tag);

 private:
  struct Keys;  // the round keys and hash-key powers, in ipsec-mb's layout
  std::unique_ptr<Keys> keys_;
};

}  // namespace vn::crypto
