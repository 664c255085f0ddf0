// Key order on UTF-8 bytes. UTF-8 sorts by code point, which differs from
// UTF-16 only where a character beyond the BMP meets one from U+E000 to
// U+FFFF, so only the first differing characters are decoded.
#include "jcs/key_order.hpp"

#include <algorithm>
#include <cstdint>

#include "common/utf8.hpp"

namespace vn::jcs {
namespace {

// The first UTF-16 code unit of a code point: beyond the BMP, its leading
// surrogate, which sorts below U+E000.
uint32_t first_unit(char32_t cp) noexcept { return cp < 0x10000 ? cp : 0xD800 + ((cp - 0x10000) >> 10); }

}  // namespace

bool key_before(std::string_view a, std::string_view b) noexcept {
  const std::size_t n = std::min(a.size(), b.size());
  std::size_t p = 0;
  while (p < n && a[p] == b[p]) ++p;
  if (p == n) return a.size() < b.size();  // a prefix sorts first
  const unsigned char xa = static_cast<unsigned char>(a[p]), xb = static_cast<unsigned char>(b[p]);
  if (xa < 0x80 && xb < 0x80) return xa < xb;  // ASCII: no decoding needed
  while (p > 0 && (static_cast<unsigned char>(a[p]) & 0xC0) == 0x80) --p;
  std::size_t pa = p, pb = p;
  const char32_t ca = utf8::next(a, pa);
  const char32_t cb = utf8::next(b, pb);
  const uint32_t ua = first_unit(ca), ub = first_unit(cb);
  if (ua != ub) return ua < ub;
  return ca < cb;  // same leading surrogate: the trailing ones follow code point order
}

}  // namespace vn::jcs
