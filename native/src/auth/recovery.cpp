// Recovery codes from the system's random source, hashed with SHA-256.
#include "auth/recovery.hpp"

#include <openssl/sha.h>

#include "common/secret.hpp"

namespace vn::auth {
namespace {

constexpr char kAlphabet[] = "ABCDEFGHJKMNPQRSTUVWXYZ23456789";  // no I, L, O, 0, 1
constexpr unsigned kAlphabetSize = 31;
constexpr unsigned kRejectFrom = 248;  // 8 * 31: keeps the draw uniform

// Draws 32 bytes at a time and keeps only those below 248, so each of the 31 symbols has exactly 8
// byte values: byte 40 gives 40 % 31 = 9, which is 'K', and byte 250 is skipped; the pool is
// refilled until 10 symbols are kept.
std::string one_code() {
  std::string chars;
  unsigned char pool[32];
  while (chars.size() < 10) {
    random_bytes(pool, sizeof pool);
    for (unsigned char b : pool) {
      if (chars.size() == 10) break;
      if (b >= kRejectFrom) continue;
      chars.push_back(kAlphabet[b % kAlphabetSize]);
    }
  }
  wipe(pool, sizeof pool);
  // The ten symbols are split 5 and 5, as in "ABCDE-FGHJK"; the pool and the unsplit symbols are
  // wiped afterwards.
  std::string code = chars.substr(0, 5) + "-" + chars.substr(5, 5);
  wipe(chars.data(), chars.size());
  return code;
}

}  // namespace

std::vector<std::string> recovery_codes(uint64_t n) {
  std::vector<std::string> codes;
  // The reservation is capped at 4096 so a huge n does not allocate everything up front; n = 0
  // returns an empty vector.
  codes.reserve(n < 4096 ? n : 4096);
  for (uint64_t i = 0; i < n; ++i) codes.push_back(one_code());
  return codes;
}

std::string recovery_hash(std::string_view code) {
  std::string normal;
  // Lower-case letters are upper-cased and every other character is dropped, so "abcde-fghjk" and
  // "ABCDEFGHJK" hash alike.
  for (char c : code) {
    if (c >= 'a' && c <= 'z') normal.push_back(static_cast<char>(c - 'a' + 'A'));
    else if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) normal.push_back(c);
  }
  unsigned char digest[SHA256_DIGEST_LENGTH];
  SHA256(reinterpret_cast<const unsigned char*>(normal.data()), normal.size(), digest);
  wipe(normal.data(), normal.size());
  static constexpr char kHex[] = "0123456789abcdef";
  // 64 lower-case hex characters, high nibble first.
  std::string hex;
  for (unsigned char b : digest) {
    hex.push_back(kHex[b >> 4]);
    hex.push_back(kHex[b & 15]);
  }
  return hex;
}

std::optional<std::size_t> recovery_match(std::string_view code, const std::vector<std::string>& hashes) {
  const std::string mine = recovery_hash(code);
  std::optional<std::size_t> found;
  // The loop never stops at a match, so every entry is compared; with duplicate hashes the first
  // index is the one returned.
  for (std::size_t i = 0; i < hashes.size(); ++i) {
    const bool equal = equal_ct(mine, hashes[i]);  // every entry is compared
    if (equal && !found) found = i;
  }
  return found;
}

}  // namespace vn::auth
