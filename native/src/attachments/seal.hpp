// Sealed attachments ("VOSAT001"): one AES-256-GCM message under a key
// derived from the vault secret, the whole header authenticated.
#pragma once
#include <string>
#include <string_view>

namespace vn::attachments {

// Magic, salt, nonce, ciphertext, tag. Throws ValueError "no randomness",
// "the vault key is not set" or "sealing failed".
std::string seal(std::string_view data, std::string_view secret);

// The data back. Throws ValueError "not a sealed attachment", "the vault key
// is not set" or "the attachment was changed, or the key is wrong".
std::string open(std::string_view sealed, std::string_view secret);

}  // namespace vn::attachments
