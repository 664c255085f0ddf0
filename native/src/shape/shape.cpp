// Shaping walks the message once: a MAC address standing alone, or any run
// of digits with dotted groups, becomes "#"; everything else is copied.
#include "shape/shape.hpp"

#include <openssl/evp.h>
#include <re2/re2.h>
#include <unicode/uchar.h>

#include "common/error.hpp"
#include "common/regex.hpp"
#include "common/utf8.hpp"
#include "common/white_space.hpp"

namespace vn::shape {
namespace {

const RE2& mac_pattern() {
  static const RE2 re("^(?i:(?:[0-9a-f]{2}:){5}[0-9a-f]{2})", regex_options());
  return checked(re);
}

// RE2's \d is ASCII only; \p{Nd} is every Unicode decimal digit.
const RE2& number_pattern() {
  static const RE2 re("^\\p{Nd}+(?:\\.\\p{Nd}+)*", regex_options());
  return checked(re);
}

constexpr char32_t kNone = 0xFFFFFFFF;  // before the first character

// A letter, a number or "_" (general category L or N).
bool is_word(char32_t cp) {
  if (cp == kNone) return false;
  if (cp < 0x80) {
    return (cp >= '0' && cp <= '9') || (cp >= 'a' && cp <= 'z') || (cp >= 'A' && cp <= 'Z') || cp == '_';
  }
  const auto mask = U_GET_GC_MASK(static_cast<UChar32>(cp));
  return (mask & (U_GC_L_MASK | U_GC_N_MASK)) != 0;
}

bool is_hex(char32_t cp) {
  return (cp >= '0' && cp <= '9') || (cp >= 'a' && cp <= 'f') || (cp >= 'A' && cp <= 'F');
}

bool is_decimal_digit(char32_t cp) {
  if (cp < 0x80) return cp >= '0' && cp <= '9';
  return u_charType(static_cast<UChar32>(cp)) == U_DECIMAL_DIGIT_NUMBER;
}

// The length in bytes of `re`'s match at the start of `text`, or 0.
std::size_t match_length(const RE2& re, std::string_view text) {
  re2::StringPiece whole;
  if (!re.Match(re2::StringPiece(text.data(), text.size()), 0, text.size(), RE2::ANCHOR_START, &whole, 1)) return 0;
  return whole.size();
}

// The code point that ends at byte `end` (the parts skipped are ASCII or
// digits, whose last code point starts at most 4 bytes back).
char32_t last_code_point(std::string_view text, std::size_t end) {
  std::size_t start = end - 1;
  while (start > 0 && (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80) --start;
  return utf8::next(text, start);
}

}  // namespace

std::string shape(std::string_view message) {
  const std::string_view text = trim_space(message);
  std::string out;
  std::size_t written = 0;  // characters in `out`
  char32_t last = kNone;
  std::size_t pos = 0;
  // The output only grows, so the walk can stop once the kept part is full.
  while (pos < text.size() && written < kMaxShapeLength) {
    std::size_t next = pos;
    const char32_t cp = utf8::next(text, next);
    std::size_t skip = 0;
    if (!is_word(last) && is_hex(cp)) {
      const std::size_t mac = match_length(mac_pattern(), text.substr(pos));
      if (mac > 0) {
        std::size_t after = pos + mac;
        if (after == text.size() || !is_word(utf8::next(text, after))) skip = mac;
      }
    }
    if (skip == 0 && is_decimal_digit(cp)) skip = match_length(number_pattern(), text.substr(pos));
    if (skip > 0) {
      out.push_back('#');
      last = last_code_point(text, pos + skip);
      pos += skip;
    } else {
      out.append(text.substr(pos, next - pos));
      last = cp;
      pos = next;
    }
    ++written;
  }
  return out;
}

std::string shape_key(std::string_view shape_text) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int size = 0;
  if (EVP_Digest(shape_text.data(), shape_text.size(), digest, &size, EVP_sha256(), nullptr) != 1 || size < 8)
    throw InternalFault("SHA-256 failed");
  static constexpr char kHex[] = "0123456789abcdef";
  std::string key;
  for (int i = 0; i < 8; ++i) {
    key.push_back(kHex[digest[i] >> 4]);
    key.push_back(kHex[digest[i] & 15]);
  }
  return key;
}

}  // namespace vn::shape
