// Sealing to a public key: ephemeral ECDH on P-256, HKDF-SHA-256 over both
// public keys, AES-256-GCM bound to the caller's additional data.
#include <cstring>

#include "common/error.hpp"
#include "common/secret.hpp"
#include "crypto/aes_gcm.hpp"
#include "crypto/hkdf.hpp"
#include "crypto/p256.hpp"
#include "envelope/envelope.hpp"
#include "envelope/key_text.hpp"

namespace vn::envelope {
namespace {

namespace p256 = crypto::p256;

// Sealed layout: this version byte, the 65-byte ephemeral point, the GCM nonce, then the
// ciphertext with the tag after it; the offsets below follow that order, so kOverhead counts every
// byte but the ciphertext.
constexpr unsigned char kVersion = 0x01;
constexpr std::size_t kNonceAt = 1 + p256::kPoint;           // 66
constexpr std::size_t kBodyAt = kNonceAt + crypto::kGcmNonce;  // 78
constexpr std::size_t kOverhead = kBodyAt + crypto::kGcmTag;   // 94
// Seal and open must use the same info bytes, or the derived keys differ and every open fails.
constexpr std::string_view kInfo = "vostrelane seal v1";

// A draw from the random source, with the message envelopes give on failure.
template <class Draw>
auto draw(Draw&& d) {
  // Only ValueError is translated into the randomness message; the draw's own result is returned
  // as it is.
  try {
    return d();
  } catch (const ValueError&) {
    throw ValueError("no randomness from the operating system");
  }
}

Secret seal_key(const Secret& d, std::string_view their_point, std::string_view ephemeral_point,
                std::string_view receiver_point) {
  const Secret z = p256::ecdh_x(d, their_point);
  // Both sides build the salt as ephemeral point then receiver point, so seal and open derive one
  // key even though each passes a different their_point to the ECDH.
  std::string salt;
  salt.reserve(2 * p256::kPoint);
  salt.append(ephemeral_point).append(receiver_point);
  return crypto::hkdf_sha256_key(salt, z.view(), kInfo);
}

}  // namespace

std::pair<Secret, std::string> keypair() {
  const Secret d = draw([] { return p256::new_scalar(); });
  std::string public_text = write_key(p256::public_of(d));
  return {Secret(write_key(d.view())), std::move(public_text)};  // 43 characters: moved, not copied
}

std::string public_of(std::string_view private_text) {
  const Secret d = read_private(private_text);
  return write_key(p256::public_of(d));
}

std::string seal(std::string_view receiver_text, std::string_view plaintext, std::string_view aad) {
  const std::string receiver = read_public(receiver_text);
  // A fresh ephemeral scalar for each message: the receiver needs only its own private key and the
  // point stored in the output to redo the ECDH.
  const Secret ephemeral = draw([] { return p256::new_scalar(); });
  const std::string ephemeral_point = p256::public_of(ephemeral);
  const Secret key = seal_key(ephemeral, receiver, ephemeral_point, receiver);

  // Sized once: the ciphertext goes at kBodyAt and the tag right after it, so a 10-byte plaintext
  // gives a 104-byte result.
  std::string out(kOverhead + plaintext.size(), '\0');
  auto* o = reinterpret_cast<unsigned char*>(out.data());
  o[0] = kVersion;
  std::memcpy(o + 1, ephemeral_point.data(), p256::kPoint);
  // The lambda's value is unused; draw only supplies the randomness error message.
  draw([&] {
    random_bytes(o + kNonceAt, crypto::kGcmNonce);
    return 0;
  });
  crypto::AesGcm gcm(key);
  if (!gcm.seal(o + kNonceAt, aad, {plaintext}, o + kBodyAt, o + kBodyAt + plaintext.size()))
    throw ValueError("encryption failed");
  return out;
}

Secret open(std::string_view private_text, std::string_view sealed, std::string_view aad) {
  // At least kOverhead bytes are needed, so a 94-byte input opens to an empty plaintext.
  if (sealed.size() < kOverhead || static_cast<unsigned char>(sealed[0]) != kVersion)
    throw ValueError("not a sealed secret this build can open");
  const Secret d = read_private(private_text);
  const std::string_view ephemeral_point = sealed.substr(1, p256::kPoint);
  // The stored ephemeral point is checked on the curve before it is used in ECDH.
  if (!p256::on_curve(ephemeral_point)) throw ValueError("the sealed key is not on P-256");
  const Secret key = seal_key(d, ephemeral_point, ephemeral_point, p256::public_of(d));

  const std::size_t n = sealed.size() - kOverhead;
  const auto* s = reinterpret_cast<const unsigned char*>(sealed.data());
  Secret plain(n);
  crypto::AesGcm gcm(key);
  // A wrong private key, a different aad or any changed byte all fail the tag check alike, and no
  // plaintext is returned then.
  if (!gcm.open(s + kNonceAt, aad, {sealed.substr(kBodyAt, n)}, plain.data(), s + kBodyAt + n))
    throw ValueError("cannot open: wrong key, a different binding, or changed");
  return plain;
}

}  // namespace vn::envelope
