// DSSE signatures: ECDSA P-256 over SHA-256 of the pre-authentication
// encoding, deterministic nonces, r then s, standard base64 on the outside.
#include <string>

#include "common/base64.hpp"
#include "common/error.hpp"
#include "common/white_space.hpp"
#include "crypto/p256.hpp"
#include "envelope/envelope.hpp"
#include "envelope/key_text.hpp"

namespace vn::envelope {

// Builds "DSSEv1 <type length> <type> <payload length> <payload>" with byte lengths in decimal, so
// type "t" and payload "ab" give "DSSEv1 1 t 2 ab".
std::string pae(std::string_view payload_type, std::string_view payload) {
  std::string out = "DSSEv1 ";
  out.reserve(payload_type.size() + payload.size() + 48);
  out += std::to_string(payload_type.size());
  out += ' ';
  out += payload_type;
  out += ' ';
  out += std::to_string(payload.size());
  out += ' ';
  out += payload;
  return out;
}

std::pair<std::string, std::string> sign(std::string_view private_text, std::string_view payload_type,
                                         std::string_view payload) {
  // An empty payload type is refused before the key is read.
  if (payload_type.empty()) throw ValueError("a payload type is required");
  const Secret d = read_private(private_text);
  const std::string signature = crypto::p256::sign(d, pae(payload_type, payload));
  return {base64::encode_std(payload), base64::encode_std(signature)};
}

std::string verify(std::string_view public_text, std::string_view payload_type, std::string_view payload_b64,
                   std::string_view sig_b64) {
  const std::string point = read_public(public_text);
  auto payload = base64::decode_std(trim_space(payload_b64));
  if (!payload) throw ValueError("the payload is not base64");
  const auto signature = base64::decode_std(trim_space(sig_b64));
  if (!signature) throw ValueError("the signature is not base64");
  // The decoded signature must be exactly kSignature bytes, r then s, and each 32-byte half must
  // pass the scalar range check before verification is tried.
  const auto* sig = reinterpret_cast<const unsigned char*>(signature->data());
  if (signature->size() != crypto::p256::kSignature || !crypto::p256::scalar_in_range(sig) ||
      !crypto::p256::scalar_in_range(sig + 32))
    throw ValueError("not a P-256 signature");
  // The payload is returned only after the signature over its pre-authentication encoding
  // verifies.
  if (!crypto::p256::verify(point, pae(payload_type, *payload), *signature))
    throw ValueError("the signature does not verify: refused");
  return std::move(*payload);
}

}  // namespace vn::envelope
