// scrypt (RFC 7914) through OpenSSL, with the stored-hash format around it.
#include "auth/passwords.hpp"

#include <openssl/evp.h>

#include <charconv>
#include <optional>
#include <vector>

#include "common/base64.hpp"
#include "common/error.hpp"
#include "common/secret.hpp"

namespace vn::auth {
namespace {

// Length in bytes of every hash this file writes, and the only decoded hash length read_stored
// accepts.
constexpr std::size_t kHashBytes = 32;

// Checks scrypt's own limits; OpenSSL refuses some more (N < 2^(16r)).
bool params_possible(ScryptParams q) {
  // Runs before any call to scrypt(), which computes 1 << log_n and so needs log_n below 64; r and
  // p must each be at least 1.
  if (q.log_n >= 64 || q.r < 1 || q.p < 1) return false;
  if (q.r * q.p >= (uint64_t{1} << 30)) return false;
  // The products are formed in 128 bits so they cannot wrap: with log_n at most 63 and r below
  // 2^30, 128 * r * 2^log_n stays under 2^100, and each of the two memory sizes must then still
  // fit in 64 bits.
  const unsigned __int128 block = static_cast<unsigned __int128>(128) * q.r;
  if (block * (static_cast<unsigned __int128>(1) << q.log_n) > UINT64_MAX) return false;
  if (block * q.p > UINT64_MAX) return false;
  return true;
}

// Runs scrypt; false when OpenSSL refuses the parameters or the memory.
bool scrypt(std::string_view password, std::string_view salt, ScryptParams q, Secret& out) {
  // Sized to 32 bytes first, because OpenSSL is asked for exactly out.size() bytes of derived key.
  out = Secret(kHashBytes);
  // OpenSSL's default memory cap (32 MiB) refuses the defaults; let the
  // parameters alone decide, as the caller chose them.
  const uint64_t maxmem = UINT64_MAX;
  return EVP_PBE_scrypt(password.data(), password.size(),
                        reinterpret_cast<const unsigned char*>(salt.data()), salt.size(),
                        uint64_t{1} << q.log_n, q.r, q.p, maxmem, out.data(), out.size()) == 1;
}

// Reads a decimal field with an optional leading "+" within [lo, hi].
std::optional<uint64_t> read_number(std::string_view s, uint64_t lo, uint64_t hi) {
  // from_chars on an unsigned type takes no sign, so one leading "+" is stripped here: "+17" reads
  // as 17, while "" or a lone "+" gives nullopt.
  if (!s.empty() && s.front() == '+') s.remove_prefix(1);
  if (s.empty()) return std::nullopt;
  uint64_t v = 0;
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  // Overflow, trailing characters and values outside [lo, hi] all give nullopt; "17x" stops early
  // and fails the end check.
  if (ec != std::errc() || end != s.data() + s.size() || v < lo || v > hi) return std::nullopt;
  return v;
}

struct Stored {
  ScryptParams params;
  std::string salt;
  Secret hash;
};

// Splits on every "$" and keeps empty fields, so a well-formed text gives exactly six fields and
// any extra "$" fails the count below.
std::optional<Stored> read_stored(std::string_view text) {
  std::vector<std::string_view> fields;
  std::size_t start = 0;
  while (true) {
    const std::size_t dollar = text.find('$', start);
    fields.push_back(text.substr(start, dollar == std::string_view::npos ? std::string_view::npos : dollar - start));
    if (dollar == std::string_view::npos) break;
    start = dollar + 1;
  }
  if (fields.size() != 6 || fields[0] != "scrypt") return std::nullopt;
  // These ranges are narrower than params_possible allows, so a stored text can ask for at most N
  // = 2^22 and r = 32.
  const auto log_n = read_number(fields[1], 10, 22);
  const auto r = read_number(fields[2], 1, 32);
  const auto p = read_number(fields[3], 1, 16);
  if (!log_n || !r || !p) return std::nullopt;
  auto salt = base64::decode_url(fields[4]);
  // An empty salt is refused even when it decodes cleanly.
  if (!salt || salt->empty()) return std::nullopt;
  auto hash = base64::decode_url(fields[5]);
  if (!hash) return std::nullopt;
  Secret stored_hash(std::move(*hash));
  // Refused unless exactly 32 bytes, so equal_ct later compares two values of the same length.
  if (stored_hash.size() != kHashBytes) return std::nullopt;
  return Stored{{*log_n, *r, *p}, std::move(*salt), std::move(stored_hash)};
}

}  // namespace

// The 16-character salt goes to hash_with raw and is stored base64url-encoded.
std::string hash_password(std::string_view password) {
  const std::string salt = random_string(16);
  return hash_with(password, salt, kDefaultParams);
}

std::string hash_with(std::string_view password, std::string_view salt, ScryptParams q) {
  Secret out;
  // params_possible must come first, since scrypt() shifts by log_n; with kDefaultParams the
  // result reads "scrypt$17$8$1$" followed by the encoded salt, "$" and the encoded hash.
  if (!params_possible(q) || !scrypt(password, salt, q, out)) throw ValueError("invalid scrypt parameters");
  return "scrypt$" + std::to_string(q.log_n) + "$" + std::to_string(q.r) + "$" + std::to_string(q.p) + "$" +
         base64::encode_url(salt) + "$" + base64::encode_url(out.view());
}

bool verify_password(std::string_view password, std::string_view stored) noexcept {
  try {
    auto s = read_stored(stored);
    if (!s || !params_possible(s->params)) return false;
    Secret computed;
    if (!scrypt(password, s->salt, s->params, computed)) return false;
    // The newly derived 32 bytes are compared whole with the stored 32 bytes.
    return equal_ct(computed.view(), s->hash.view());
  } catch (...) {
    return false;  // out of memory for the stored parameters
  }
}

bool needs_rehash(std::string_view stored) noexcept {
  try {
    const auto s = read_stored(stored);
    // A text that cannot be read counts as needing replacement.
    if (!s) return true;
    const auto& q = s->params;
    const auto& d = kDefaultParams;
    // Compared in the order log_n, r, p: {18, 1, 1} is kept because log_n is higher, {16, 16, 4}
    // needs a rehash, {17, 8, 1} does not.
    if (q.log_n != d.log_n) return q.log_n < d.log_n;
    if (q.r != d.r) return q.r < d.r;
    return q.p < d.p;
  } catch (...) {
    return true;
  }
}

}  // namespace vn::auth
