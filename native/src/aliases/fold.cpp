// Case folding through ICU's simple and full case mappings, tabulated once
// for the Basic Multilingual Plane.
#include "aliases/fold.hpp"

#include <unicode/uchar.h>
#include <unicode/ustring.h>

#include <array>
#include <memory>

namespace vn::aliases {
namespace {

// Whether the full mapping of `c` (upper or lower) is more than one UTF-16
// unit long, which for one code point means more than one character unless
// it is a single supplementary character.
int32_t full_length(char32_t c, bool upper) {
  UChar src[2];
  int32_t n = 0;
  U16_APPEND_UNSAFE(src, n, static_cast<UChar32>(c));
  UChar dest[16];
  UErrorCode status = U_ZERO_ERROR;
  const int32_t len = upper ? u_strToUpper(dest, 16, src, n, "", &status) : u_strToLower(dest, 16, src, n, "", &status);
  if (U_FAILURE(status)) return 2;
  return u_countChar32(dest, len);
}

char32_t compute_fold(char32_t c) {
  if (c == 0x130) return U'i';
  char32_t up = c;
  if (full_length(c, true) <= 1) up = static_cast<char32_t>(u_toupper(static_cast<UChar32>(c)));
  char32_t low = up;
  if (full_length(up, false) <= 1) low = static_cast<char32_t>(u_tolower(static_cast<UChar32>(up)));
  return low;
}

const std::array<char32_t, 0x10000>& bmp_table() {
  static const auto table = [] {
    auto t = std::make_unique<std::array<char32_t, 0x10000>>();
    for (char32_t c = 0; c < 0x10000; ++c) {
      (*t)[c] = (c >= 0xD800 && c <= 0xDFFF) ? c : compute_fold(c);
    }
    return t;
  }();
  return *table;
}

}  // namespace

bool is_space(char32_t c) noexcept {
  if (c < 0x80) return (c >= 0x09 && c <= 0x0D) || (c >= 0x1C && c <= 0x20);
  return c == 0x85 || c == 0xA0 || c == 0x1680 || (c >= 0x2000 && c <= 0x200A) || c == 0x2028 ||
         c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}

char32_t fold(char32_t c) noexcept {
  if (c < 0x80) return (c >= 'A' && c <= 'Z') ? c + 32 : c;
  if (c < 0x10000) return bmp_table()[c];
  return compute_fold(c);
}

}  // namespace vn::aliases
