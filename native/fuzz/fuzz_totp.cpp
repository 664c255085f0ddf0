// Fuzz target: one-time-code secrets, typed codes and provisioning URIs.
// A code the module makes for a secret is accepted for that secret's step.
#include "common/error.hpp"
#include "fuzz_input.hpp"
#include "totp/totp.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 8) return 0;
  uint64_t when = 0;
  for (int i = 0; i < 8; ++i) when = when << 8 | data[i];
  when %= uint64_t{1} << 40;  // within the lifetime of anything that types a code
  const std::string_view in = fuzz::view(data + 8, size - 8);
  if (!fuzz::text(in)) return 0;
  const auto parts = fuzz::split(in);
  const std::string_view secret = parts[0];
  const std::string_view typed = parts.size() > 1 ? parts[1] : std::string_view();

  (void)vn::totp::verify(secret, typed, when, std::nullopt);
  (void)vn::totp::verify(secret, typed, when, when / 30);
  const std::string uri = vn::totp::uri(secret, typed, parts.size() > 2 ? parts[2] : std::string_view());
  fuzz::check(uri.starts_with("otpauth://totp/"));
  std::string code;
  try {
    code = vn::totp::code(secret, when);
  } catch (const vn::ValueError&) {
    fuzz::check(!vn::totp::read_secret(secret));
    return 0;
  }
  fuzz::check(code.size() == 6);
  const auto secret_bytes = vn::totp::read_secret(secret);
  fuzz::check(secret_bytes.has_value());
  // Secrets under 10 bytes are too weak to accept codes for. The previous
  // step wins should its code happen to be the same.
  if (secret_bytes->size() >= 10) {
    const auto step = vn::totp::verify(secret, code, when, std::nullopt);
    fuzz::check(step && (*step == when / 30 || *step + 1 == when / 30));
  }
  return 0;
}
