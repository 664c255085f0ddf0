// RFC 4648 encodings with strict decoding.
#include "common/base64.hpp"

#include <array>
#include <cstdint>

namespace {

constexpr char kStd[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr char kUrl[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
constexpr char kB32[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ234567";

using Table = std::array<int8_t, 256>;

// Every byte outside the alphabet maps to -1, which decode_bits turns into a refusal.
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
  const std::size_t whole = in.size() / 3, rest = in.size() % 3;
  // Sized up front and filled with '=', so padding is already in place: 4 input bytes give 8
  // characters padded ("==" at the end) or 6 unpadded (4 + rest + 1).
  std::string out(whole * 4 + (rest == 0 ? 0 : pad ? 4 : rest + 1), '=');
  char* o = out.data();  // written in place: push_back per symbol costs more than the lookups
  const auto b = [&](std::size_t k) { return static_cast<uint32_t>(static_cast<unsigned char>(in[k])); };
  std::size_t i = 0;
  for (; i + 3 <= in.size(); i += 3, o += 4) {
    // Three bytes form 24 bits, read out as four 6-bit symbols.
    const uint32_t v = b(i) << 16 | b(i + 1) << 8 | b(i + 2);
    o[0] = alphabet[v >> 18];
    o[1] = alphabet[(v >> 12) & 63];
    o[2] = alphabet[(v >> 6) & 63];
    o[3] = alphabet[v & 63];
  }
  if (rest != 0) {
    // One or two trailing bytes give two or three symbols: "f" (0x66) gives v = 0x660000, symbols
    // 25 and 32, so "Zg".
    const uint32_t v = b(i) << 16 | (rest == 2 ? b(i + 1) << 8 : 0);
    o[0] = alphabet[v >> 18];
    o[1] = alphabet[(v >> 12) & 63];
    if (rest == 2) o[2] = alphabet[(v >> 6) & 63];
  }
  return out;
}

// Decodes unpadded groups of 6-bit symbols; refuses leftover set bits.
std::optional<std::string> decode_bits(std::string_view in, const Table& rev, int bits) {
  // Floor of the total bits over 8: "Zm8" carries 18 bits, so 2 bytes.
  std::string out(in.size() * bits / 8, '\0');
  char* o = out.data();
  uint32_t acc = 0;
  int have = 0;
  int bad = 0;  // any refused symbol, checked once at the end
  for (unsigned char c : in) {
    const int v = rev[c];
    // -1 has every bit set, so bad turns negative on any refused symbol while valid values keep it
    // non-negative; it is checked only after the loop.
    bad |= v;
    // Masking keeps the shift well defined when v is -1, whose result is discarded anyway; only
    // acc's low bits are read, so older high bits may shift out.
    acc = (acc << bits) | static_cast<uint32_t>(v & ((1 << bits) - 1));
    have += bits;
    if (have >= 8) {
      have -= 8;
      *o++ = static_cast<char>((acc >> have) & 0xFF);
    }
  }
  // Leftover bits must be fewer than one symbol's worth and all zero.
  if (bad < 0 || have >= bits || (acc & ((1u << have) - 1)) != 0) return std::nullopt;
  return out;
}

}  // namespace

namespace vn::base64 {

std::string encode_std(std::string_view bytes) { return encode(bytes, kStd, true); }
std::string encode_url(std::string_view bytes) { return encode(bytes, kUrl, false); }

std::optional<std::string> decode_std(std::string_view text) {
  // Padded text is always a multiple of 4 long, so "Zg=" is refused here.
  if (text.size() % 4 != 0) return std::nullopt;
  std::size_t pad = 0;
  while (pad < 2 && pad < text.size() && text[text.size() - 1 - pad] == '=') ++pad;
  // At most two '=' are stripped; any other '=' reaches decode_bits and is refused: "Z===" leaves
  // "Z=", and "Zg==Zg==" keeps '=' in the middle.
  return decode_bits(text.substr(0, text.size() - pad), kStdRev, 6);
}

std::optional<std::string> decode_url(std::string_view text) {
  // Length 1 mod 4 ends in a lone 6-bit symbol that cannot make a byte, as with "Z".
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
    // acc keeps growing, but only its low bits below `have` plus 5 are read.
    acc = (acc << 8) | c;
    have += 8;
    while (have >= 5) {
      have -= 5;
      out.push_back(kB32[(acc >> have) & 31]);
    }
  }
  // The 1 to 4 leftover bits are padded with zeros to a full symbol: "foobar" is 48 bits, nine
  // symbols plus 3 bits shifted left by 2, ten symbols in all.
  if (have > 0) out.push_back(kB32[(acc << (5 - have)) & 31]);
  return out;
}

std::optional<std::string> decode(std::string_view text) {
  // Lengths 1, 3 and 6 modulo 8 cannot come from whole bytes.
  const std::size_t m = text.size() % 8;
  // 1, 2, 3, 4 or 5 bytes give 2, 4, 5, 7 or 8 symbols, so these three remainders never occur.
  if (m == 1 || m == 3 || m == 6) return std::nullopt;
  return decode_bits(text, kB32Rev, 5);
}

}  // namespace vn::base32
