// RFC 4648 encodings with strict decoding.
#include "common/base64.hpp"

#include <array>
#include <cstdint>

namespace {

constexpr char kStd[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr char kUrl[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
constexpr char kB32[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ234567";

using Table = std::array<int8_t, 256>;

constexpr Table reverse(const char* alphabet, int n) {
  Table t{};
  for (auto& v : t) v = -1;
  for (int i = 0; i < n; ++i) t[static_cast<unsigned char>(alphabet[i])] = static_cast<int8_t>(i);
  return t;
}
constexpr Table kStdRev = reverse(kStd, 64);
constexpr Table kUrlRev = reverse(kUrl, 64);
constexpr Table kB32Rev = reverse(kB32, 32);

std::string encode(std::string_view in, const char* alphabet, bool pad) {
  std::string out;
  out.reserve((in.size() + 2) / 3 * 4);
  std::size_t i = 0;
  const auto b = [&](std::size_t k) { return static_cast<uint32_t>(static_cast<unsigned char>(in[k])); };
  for (; i + 3 <= in.size(); i += 3) {
    const uint32_t v = b(i) << 16 | b(i + 1) << 8 | b(i + 2);
    for (int s = 18; s >= 0; s -= 6) out.push_back(alphabet[(v >> s) & 63]);
  }
  const std::size_t rest = in.size() - i;
  if (rest == 1) {
    const uint32_t v = b(i) << 16;
    out.push_back(alphabet[(v >> 18) & 63]);
    out.push_back(alphabet[(v >> 12) & 63]);
    if (pad) out += "==";
  } else if (rest == 2) {
    const uint32_t v = b(i) << 16 | b(i + 1) << 8;
    out.push_back(alphabet[(v >> 18) & 63]);
    out.push_back(alphabet[(v >> 12) & 63]);
    out.push_back(alphabet[(v >> 6) & 63]);
    if (pad) out += "=";
  }
  return out;
}

// Decodes unpadded groups of 6-bit symbols; refuses leftover set bits.
std::optional<std::string> decode_bits(std::string_view in, const Table& rev, int bits) {
  std::string out;
  out.reserve(in.size() * bits / 8);
  uint32_t acc = 0;
  int have = 0;
  for (unsigned char c : in) {
    const int v = rev[c];
    if (v < 0) return std::nullopt;
    acc = (acc << bits) | static_cast<uint32_t>(v);
    have += bits;
    if (have >= 8) {
      have -= 8;
      out.push_back(static_cast<char>((acc >> have) & 0xFF));
    }
  }
  // Leftover bits must be fewer than one symbol's worth and all zero.
  if (have >= bits || (acc & ((1u << have) - 1)) != 0) return std::nullopt;
  return out;
}

}  // namespace

namespace vn::base64 {

std::string encode_std(std::string_view bytes) { return encode(bytes, kStd, true); }
std::string encode_url(std::string_view bytes) { return encode(bytes, kUrl, false); }

std::optional<std::string> decode_std(std::string_view text) {
  if (text.size() % 4 != 0) return std::nullopt;
  std::size_t pad = 0;
  while (pad < 2 && pad < text.size() && text[text.size() - 1 - pad] == '=') ++pad;
  return decode_bits(text.substr(0, text.size() - pad), kStdRev, 6);
}

std::optional<std::string> decode_url(std::string_view text) {
  if (text.size() % 4 == 1) return std::nullopt;
  return decode_bits(text, kUrlRev, 6);
}

}  // namespace vn::base64

namespace vn::base32 {

std::string encode(std::string_view bytes) {
  std::string out;
  uint64_t acc = 0;
  int have = 0;
  for (unsigned char c : bytes) {
    acc = (acc << 8) | c;
    have += 8;
    while (have >= 5) {
      have -= 5;
      out.push_back(kB32[(acc >> have) & 31]);
    }
  }
  if (have > 0) out.push_back(kB32[(acc << (5 - have)) & 31]);
  return out;
}

std::optional<std::string> decode(std::string_view text) {
  // Lengths 1, 3 and 6 modulo 8 cannot come from whole bytes.
  const std::size_t m = text.size() % 8;
  if (m == 1 || m == 3 || m == 6) return std::nullopt;
  return decode_bits(text, kB32Rev, 5);
}

}  // namespace vn::base32
