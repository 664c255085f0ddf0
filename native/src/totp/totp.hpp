// Time-based one-time codes (RFC 6238 over RFC 4226 HOTP): HMAC-SHA-1,
// 30-second steps from the Unix epoch, 6 digits; secrets in base32.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "common/secret.hpp"

namespace vn::totp {

// 20 random bytes in unpadded base32 (32 characters).
std::string new_secret();

// Reads a secret leniently: spaces, "-" and "=" are ignored, lower case
// counts as upper case, leftover bits are dropped. Nullopt if any other
// character appears.
std::optional<Secret> read_secret(std::string_view text);

// The code of a step, 6 digits with leading zeros.
Secret code_at_step(const Secret& secret, uint64_t step);

// The code of a time; throws ValueError "not base32".
std::string code(std::string_view secret, uint64_t unix_time);

// The step a typed code is accepted for, or nullopt; never throws for the
// content of its arguments.
std::optional<uint64_t> verify(std::string_view secret, std::string_view code, uint64_t unix_time,
                               std::optional<uint64_t> last_step);

// The otpauth:// provisioning URI.
std::string uri(std::string_view secret, std::string_view issuer, std::string_view account);

}  // namespace vn::totp
