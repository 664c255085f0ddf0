// Reading and writing key texts. The base64url symbols are mapped with
// arithmetic masks (no table indexed by a secret byte, no early exit).
#include "envelope/key_text.hpp"

#include <cstring>

#include "common/error.hpp"
#include "common/white_space.hpp"
#include "crypto/p256.hpp"

namespace vn::envelope {
namespace {

// 0..63 to its base64url symbol.
char symbol(unsigned v) noexcept {
  // Each shift gives all ones exactly when x exceeds that line's bound, so the offsets accumulate:
  // x = 30 gives 'A' + 30 + 6 = 'e'.
  const int x = static_cast<int>(v);
  int c = x + 'A';
  c += ((25 - x) >> 8) & 6;    // 26..51: 'a'..'z'
  c -= ((51 - x) >> 8) & 75;   // 52..61: '0'..'9'
  c -= ((61 - x) >> 8) & 13;   // 62: '-'
  c += ((62 - x) >> 8) & 49;   // 63: '_'
  return static_cast<char>(c);
}

// A symbol to 0..63, or -1.
int value(unsigned char ch) noexcept {
  // A term adds its offset only when c lies strictly between the two bounds, because then both
  // differences are negative; for example, 'c' (99) adds 99 - 70 = 29 to -1, giving 28.
  const int c = ch;
  int v = -1;
  v += (((0x40 - c) & (c - 0x5b)) >> 8) & (c - 64);  // 'A'..'Z'
  v += (((0x60 - c) & (c - 0x7b)) >> 8) & (c - 70);  // 'a'..'z'
  v += (((0x2f - c) & (c - 0x3a)) >> 8) & (c + 5);   // '0'..'9'
  v += (((0x2c - c) & (c - 0x2e)) >> 8) & 63;        // '-'
  v += (((0x5e - c) & (c - 0x60)) >> 8) & 64;        // '_'
  return v;
}

// Trims, drops trailing "=", and decodes strictly into `out`.
Secret decode_key(std::string_view text) {
  text = trim_space(text);
  while (!text.empty() && text.back() == '=') text.remove_suffix(1);
  // A remainder of one symbol holds only 6 bits, too few for a byte.
  if (text.size() % 4 == 1) throw ValueError("not base64url");
  Secret out(text.size() * 6 / 8);
  unsigned acc = 0;
  int have = 0;
  int bad = 0;
  std::size_t at = 0;
  for (unsigned char ch : text) {
    const int v = value(ch);
    bad |= v;  // negative (sign bit set) for any invalid symbol
    // An invalid symbol still feeds 6 bits, so every symbol takes the same path, and bad carries
    // the refusal to the end.
    acc = (acc << 6) | (static_cast<unsigned>(v) & 63);
    have += 6;
    if (have >= 8) {
      have -= 8;
      out.data()[at++] = static_cast<unsigned char>(acc >> have);
    }
  }
  // The bits left after the last byte must be zero, so each key has one text: 43 symbols give 258
  // bits, which make 32 bytes plus 2 bits that must be 0.
  const unsigned leftover = acc & ((1u << have) - 1);
  acc = 0;
  if (bad < 0 || leftover != 0) throw ValueError("not base64url");
  return out;
}

}  // namespace

std::string write_key(std::string_view bytes) {
  std::string out;
  // The length is the ceiling of bits over 6, with no padding: 32 bytes give 43 symbols, the last
  // holding 4 data bits shifted left by 2.
  out.reserve((bytes.size() * 8 + 5) / 6);
  unsigned acc = 0;
  int have = 0;
  for (unsigned char b : bytes) {
    acc = (acc << 8) | b;
    have += 8;
    while (have >= 6) {
      have -= 6;
      out.push_back(symbol((acc >> have) & 63));
    }
  }
  if (have > 0) out.push_back(symbol((acc << (6 - have)) & 63));
  acc = 0;
  return out;
}

Secret read_private(std::string_view text) {
  const Secret raw = decode_key(text);
  // Texts decoding to 24 up to kScalar bytes are accepted and right-aligned with leading zero
  // bytes before the range check.
  if (raw.size() < 24 || raw.size() > crypto::p256::kScalar) throw ValueError("not a P-256 private key");
  Secret scalar(crypto::p256::kScalar);
  std::memcpy(scalar.data() + (scalar.size() - raw.size()), raw.data(), raw.size());
  if (!crypto::p256::scalar_in_range(scalar.data())) throw ValueError("not a P-256 private key");
  return scalar;
}

std::string read_public(std::string_view text) {
  const Secret raw = decode_key(text);
  // Only the uncompressed form is read, kPoint bytes led by 0x04, and the point must lie on the
  // curve.
  if (raw.size() != crypto::p256::kPoint || raw.data()[0] != 0x04)
    throw ValueError("not an uncompressed P-256 public key");
  std::string point(raw.view());
  if (!crypto::p256::on_curve(point)) throw ValueError("not a point on P-256");
  return point;
}

}  // namespace vn::envelope
