// One-time recovery codes (XXXXX-XXXXX) and the hashes the platform keeps.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vn::auth {

std::vector<std::string> recovery_codes(uint64_t n);

// Lower-case hex SHA-256 of the code's ASCII letters and digits, upper-cased.
std::string recovery_hash(std::string_view code);

// The index of the first hash equal to the code's, comparing every entry in
// constant time.
std::optional<std::size_t> recovery_match(std::string_view code, const std::vector<std::string>& hashes);

}  // namespace vn::auth
