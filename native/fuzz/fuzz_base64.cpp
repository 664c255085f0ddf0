// Fuzz target: the strict base64, base64url and base32 decoders. Standard
// base64 agrees with OpenSSL's decoder on every text both accept, and every
// decoder reads back what its encoder wrote.
#include <openssl/evp.h>

#include "common/base64.hpp"
#include "fuzz_input.hpp"

namespace {

// OpenSSL's block decoder, made strict: whole quanta of the alphabet only,
// padding only at the end, unused bits zero (by re-encoding).
std::optional<std::string> openssl_decode(std::string_view text) {
  if (text.size() % 4) return std::nullopt;
  if (text.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/=") !=
      std::string_view::npos)
    return std::nullopt;
  const auto pad = text.find('=');
  if (pad != std::string_view::npos && (pad + 2 < text.size() || text.find_first_not_of('=', pad) != std::string_view::npos))
    return std::nullopt;
  std::string out(text.size() / 4 * 3, '\0');
  const int n = EVP_DecodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                                reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()));
  if (n < 0) return std::nullopt;
  out.resize(n - (text.size() - (pad == std::string_view::npos ? text.size() : pad)));
  std::string again(out.size() / 3 * 4 + 4, '\0');
  const int m = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(again.data()),
                                reinterpret_cast<const unsigned char*>(out.data()), static_cast<int>(out.size()));
  if (std::string_view(again.data(), m) != text) return std::nullopt;
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view in = fuzz::view(data, size);
  fuzz::check(vn::base64::decode_std(in) == openssl_decode(in));
  if (const auto url = vn::base64::decode_url(in)) fuzz::check(vn::base64::encode_url(*url) == in);
  if (const auto b32 = vn::base32::decode(in)) fuzz::check(vn::base32::encode(*b32) == in);

  fuzz::check(vn::base64::decode_std(vn::base64::encode_std(in)) == in);
  fuzz::check(vn::base64::decode_url(vn::base64::encode_url(in)) == in);
  fuzz::check(vn::base32::decode(vn::base32::encode(in)) == in);
  return 0;
}
