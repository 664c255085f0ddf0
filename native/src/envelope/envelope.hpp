// Key pairs, sealed secrets and DSSE signatures on P-256. Keys are texts
// (see key_text.hpp); refusals throw ValueError with the caller's message.
#pragma once
#include <string>
#include <string_view>
#include <utility>

#include "common/secret.hpp"

namespace vn::envelope {

// (private, public) key texts; the private one is wiped when released.
std::pair<Secret, std::string> keypair();
std::string public_of(std::string_view private_text);

// Version 0x01, ephemeral public key, nonce, ciphertext, tag.
std::string seal(std::string_view receiver_text, std::string_view plaintext, std::string_view aad);
// The plaintext, in a buffer wiped when released.
Secret open(std::string_view private_text, std::string_view sealed, std::string_view aad);

// DSSE: (payload, signature) in standard base64; verify gives the payload.
std::pair<std::string, std::string> sign(std::string_view private_text, std::string_view payload_type,
                                         std::string_view payload);
std::string verify(std::string_view public_text, std::string_view payload_type, std::string_view payload_b64,
                   std::string_view sig_b64);

// The DSSE pre-authentication encoding of a payload type and payload.
std::string pae(std::string_view payload_type, std::string_view payload);

}  // namespace vn::envelope
