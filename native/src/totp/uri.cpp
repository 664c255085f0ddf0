// The otpauth:// provisioning URI that authenticator apps scan.
#include "totp/totp.hpp"

namespace vn::totp {
namespace {

// Every byte but ASCII letters, digits, "-", ".", "_" and "~" as %XX.
std::string percent_encode(std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(text.size());
  for (unsigned char c : text) {
    const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
                       c == '.' || c == '_' || c == '~';
    if (plain) {
      out.push_back(static_cast<char>(c));
    } else {
      out.push_back('%');
      out.push_back(kHex[c >> 4]);
      out.push_back(kHex[c & 15]);
    }
  }
  return out;
}

}  // namespace

std::string uri(std::string_view secret, std::string_view issuer, std::string_view account) {
  // The secret is encoded too: a secret written with spaces would otherwise
  // break the query. A plain base32 secret needs no encoding and stays as it is.
  const std::string e_issuer = percent_encode(issuer);
  return "otpauth://totp/" + e_issuer + ":" + percent_encode(account) + "?secret=" + percent_encode(secret) +
         "&issuer=" + e_issuer + "&algorithm=SHA1&digits=6&period=30";
}

}  // namespace vn::totp
