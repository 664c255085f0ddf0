// AES-256-GCM for long runs of data (the backup stream): ipsec-mb's code
// where the CPU has what it needs, else OpenSSL's. Both give the same bytes;
// everything else keeps to AesGcm.
#pragma once
#include <initializer_list>
#include <optional>
#include <string_view>

#include "crypto/aes_gcm.hpp"
#include "crypto/ipsec_gcm.hpp"

namespace vn::crypto {

class BulkGcm {
 public:
  enum class Engine { fastest, openssl };

  explicit BulkGcm(const Secret& key, Engine engine = Engine::fastest) {
    if (engine == Engine::fastest && IpsecGcm::available())
      fast_.emplace(key);
    else
      portable_.emplace(key);
  }

  // As AesGcm::seal and AesGcm::open.
  bool seal(const unsigned char* nonce, std::string_view aad, std::initializer_list<std::string_view> pieces,
            unsigned char* out, unsigned char* tag) {
    return fast_ ? fast_->seal(nonce, aad, pieces, out, tag) : portable_->seal(nonce, aad, pieces, out, tag);
  }
  bool open(const unsigned char* nonce, std::string_view aad, std::initializer_list<std::string_view> pieces,
            unsigned char* out, const unsigned char* tag) {
    return fast_ ? fast_->open(nonce, aad, pieces, out, tag) : portable_->open(nonce, aad, pieces, out, tag);
  }

  bool accelerated() const noexcept { return fast_.has_value(); }

 private:
  std::optional<IpsecGcm> fast_;
  std::optional<AesGcm> portable_;
};

}  // namespace vn::crypto
