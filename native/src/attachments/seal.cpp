// Attachment sealing: HKDF-SHA-256 from the vault secret and a fresh salt,
// AES-256-GCM with a fresh nonce and the header as additional data.
#include "attachments/seal.hpp"

#include <cstring>

#include "common/error.hpp"
#include "common/secret.hpp"
#include "crypto/aes_gcm.hpp"
#include "crypto/hkdf.hpp"

namespace vn::attachments {
namespace {

constexpr std::string_view kMagic = "VOSAT001";
constexpr std::string_view kInfo = "vostrelane attachment v1";
constexpr std::size_t kSaltAt = 8, kSaltSize = 16, kNonceAt = 24;
constexpr std::size_t kHeader = kNonceAt + crypto::kGcmNonce;  // 36
constexpr std::size_t kMinSecret = 16;                         // shorter counts as no vault key

// The cipher for one attachment; the derived key is wiped once it is set up.
crypto::AesGcm cipher(std::string_view header, std::string_view secret) {
  const Secret key = crypto::hkdf_sha256_key(header.substr(kSaltAt, kSaltSize), secret, kInfo);
  return crypto::AesGcm(key);
}

}  // namespace

std::string seal(std::string_view data, std::string_view secret) {
  std::string out(kHeader + data.size() + crypto::kGcmTag, '\0');
  std::memcpy(out.data(), kMagic.data(), kMagic.size());
  try {
    random_bytes(out.data() + kSaltAt, kSaltSize);
    random_bytes(out.data() + kNonceAt, crypto::kGcmNonce);
  } catch (const ValueError&) {
    throw ValueError("no randomness");
  }
  if (secret.size() < kMinSecret) throw ValueError("the vault key is not set");
  const std::string_view header(out.data(), kHeader);
  auto* o = reinterpret_cast<unsigned char*>(out.data());
  if (!cipher(header, secret).seal(o + kNonceAt, header, {data}, o + kHeader, o + kHeader + data.size()))
    throw ValueError("sealing failed");
  return out;
}

std::string open(std::string_view sealed, std::string_view secret) {
  if (sealed.size() < kHeader + crypto::kGcmTag || sealed.substr(0, kMagic.size()) != kMagic)
    throw ValueError("not a sealed attachment");
  if (secret.size() < kMinSecret) throw ValueError("the vault key is not set");
  const std::string_view header = sealed.substr(0, kHeader);
  const std::size_t n = sealed.size() - kHeader - crypto::kGcmTag;
  const auto* s = reinterpret_cast<const unsigned char*>(sealed.data());
  std::string data(n, '\0');
  if (!cipher(header, secret).open(s + kNonceAt, header, {sealed.substr(kHeader, n)},
                                   reinterpret_cast<unsigned char*>(data.data()), s + kHeader + n))
    throw ValueError("the attachment was changed, or the key is wrong");
  return data;
}

}  // namespace vn::attachments
