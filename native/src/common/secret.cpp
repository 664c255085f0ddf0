// Random draws from getrandom, wiping and comparison through OpenSSL.
#include "common/secret.hpp"

#include <openssl/crypto.h>
#include <sys/random.h>

#include <cerrno>

#include "common/error.hpp"

namespace vn {

void random_bytes(void* out, std::size_t n) {
  auto* p = static_cast<unsigned char*>(out);
  // getrandom may fill fewer bytes than asked, so each round advances by what it returned and asks
  // for the rest; n of zero makes no call.
  while (n > 0) {
    const ssize_t got = getrandom(p, n, 0);
    if (got < 0) {
      // A signal interrupted the call, so it is retried instead of being reported as a failure.
      if (errno == EINTR) continue;
      throw ValueError("the system's random source failed");
    }
    p += got;
    n -= static_cast<std::size_t>(got);
  }
}

std::string random_string(std::size_t n) {
  std::string s(n, '\0');
  random_bytes(s.data(), n);
  return s;
}

void wipe(void* p, std::size_t n) noexcept {
  if (n) OPENSSL_cleanse(p, n);
}

bool equal_ct(std::string_view a, std::string_view b) noexcept {
  // Unequal lengths return at once; only the contents of equal-length inputs get the constant-time
  // comparison.
  if (a.size() != b.size()) return false;
  return CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

}  // namespace vn
