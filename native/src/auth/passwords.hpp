// Self-describing scrypt password hashes: "scrypt$log_n$r$p$salt$hash".
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace vn::auth {

struct ScryptParams {
  uint64_t log_n;
  uint64_t r;
  uint64_t p;
};

inline constexpr ScryptParams kDefaultParams{17, 8, 1};

// A new stored hash with the default parameters and a fresh 16-byte salt.
std::string hash_password(std::string_view password);

// The stored hash for exactly these inputs; "invalid scrypt parameters"
// when scrypt cannot run with them.
std::string hash_with(std::string_view password, std::string_view salt, ScryptParams params);

// Whether the password matches a readable stored hash; never throws for a
// bad stored text.
bool verify_password(std::string_view password, std::string_view stored) noexcept;

// Whether the stored hash should be replaced by one with today's defaults.
bool needs_rehash(std::string_view stored) noexcept;

}  // namespace vn::auth
