// TOTP codes and their check. The check computes and compares every
// candidate in constant time whatever matches, so its timing says nothing
// about which step (if any) the code belonged to.
#include "totp/totp.hpp"

#include <cstring>

#include "common/base64.hpp"
#include "common/error.hpp"
#include "common/white_space.hpp"
#include "crypto/hmac.hpp"

namespace vn::totp {
namespace {

constexpr uint64_t kStep = 30;

// A wiped copy of secret bytes (no std::string in between whose short-string
// buffer would keep them).
Secret copy_of(std::string_view bytes) {
  Secret out(bytes.size());
  if (!bytes.empty()) std::memcpy(out.data(), bytes.data(), bytes.size());
  return out;
}
constexpr std::size_t kMinVerifyBytes = 10;  // 80 bits

int base32_value(char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a';
  if (c >= '2' && c <= '7') return c - '2' + 26;
  return -1;
}

// White space off both ends (as common/white_space.hpp defines it), then every
// U+0020 inside removed.
Secret normalise_code(std::string_view typed) {
  const std::string_view inner = trim_space(typed);
  Secret out(inner.size());
  std::size_t n = 0;
  for (char c : inner)
    if (c != ' ') out.data()[n++] = static_cast<unsigned char>(c);
  return copy_of(out.view().substr(0, n));
}

bool six_digits(std::string_view s) {
  if (s.size() != 6) return false;
  for (char c : s)
    if (c < '0' || c > '9') return false;
  return true;
}

}  // namespace

std::string new_secret() {
  const Secret bytes(random_string(20));  // throws "the system's random source failed"
  return base32::encode(bytes.view());
}

std::optional<Secret> read_secret(std::string_view text) {
  Secret out(text.size() * 5 / 8 + 1);
  std::size_t at = 0;
  unsigned acc = 0;
  int have = 0;
  for (char c : text) {
    if (c == ' ' || c == '-' || c == '=') continue;
    const int v = base32_value(c);
    if (v < 0) return std::nullopt;
    acc = (acc << 5) | static_cast<unsigned>(v);
    have += 5;
    if (have >= 8) {
      have -= 8;
      out.data()[at++] = static_cast<unsigned char>(acc >> have);
    }
  }
  acc = 0;
  return copy_of(out.view().substr(0, at));
}

Secret code_at_step(const Secret& secret, uint64_t step) {
  char counter[8];
  for (int i = 7; i >= 0; --i, step >>= 8) counter[i] = static_cast<char>(step & 0xFF);
  const Secret mac = crypto::hmac(crypto::Digest::sha1, secret.view(), std::string_view(counter, 8));
  const unsigned char* h = mac.data();
  const unsigned offset = h[19] & 0x0F;
  const uint32_t value = (uint32_t{h[offset]} & 0x7F) << 24 | uint32_t{h[offset + 1]} << 16 |
                         uint32_t{h[offset + 2]} << 8 | h[offset + 3];
  uint32_t n = value % 1000000;
  Secret digits(6);
  for (int i = 5; i >= 0; --i, n /= 10) digits.data()[i] = static_cast<unsigned char>('0' + n % 10);
  return digits;
}

std::string code(std::string_view secret, uint64_t unix_time) {
  const auto key = read_secret(secret);
  if (!key) throw ValueError("not base32");
  return std::string(code_at_step(*key, unix_time / kStep).view());
}

std::optional<uint64_t> verify(std::string_view secret, std::string_view typed, uint64_t unix_time,
                               std::optional<uint64_t> last_step) {
  const Secret code_typed = normalise_code(typed);
  if (!six_digits(code_typed.view())) return std::nullopt;
  const auto key = read_secret(secret);
  if (!key || key->size() < kMinVerifyBytes) return std::nullopt;
  const uint64_t s = unix_time / kStep;
  const uint64_t candidates[3] = {s == 0 ? 0 : s - 1, s, s + 1};
  std::optional<uint64_t> accepted;
  for (uint64_t step : candidates) {
    const Secret expected = code_at_step(*key, step);
    const bool equal = equal_ct(expected.view(), code_typed.view());
    const bool fresh = !last_step || step > *last_step;
    if (equal && fresh && !accepted) accepted = step;
  }
  return accepted;
}

}  // namespace vn::totp
