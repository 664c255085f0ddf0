// Counting and removing invisible characters in one pass over UTF-8.
#include "ingress/invisible.hpp"

#include <array>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "common/utf8.hpp"

namespace vn::ingress {
namespace {

// Bytes where an invisible character may start: C0 controls but tab, LF
// and CR; DEL; and the lead bytes of U+0080 to U+00BF, U+034F, U+061C,
// U+1xxx, U+2xxx, U+3xxx, U+FExx to U+FFxx and plane 14. No continuation
// byte is among them, so a candidate is always the start of a character.
constexpr std::array<bool, 256> kCandidate = [] {
  std::array<bool, 256> t{};
  for (int b = 0; b < 0x20; ++b) t[b] = b != 0x09 && b != 0x0A && b != 0x0D;
  for (const int b : {0x7F, 0xC2, 0xCD, 0xD8, 0xE1, 0xE2, 0xE3, 0xEF, 0xF3}) t[b] = true;
  return t;
}();

// The position of the next candidate byte at or after `pos`, or `n`.
std::size_t next_candidate(const unsigned char* p, std::size_t pos, std::size_t n) noexcept {
#if defined(__SSE2__)
  // Sixteen bytes at a time: a block without any candidate is skipped whole.
  const __m128i zero = _mm_setzero_si128();
  const __m128i space = _mm_set1_epi8(0x20);
  while (pos + 16 <= n) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + pos));
    __m128i m = _mm_and_si128(_mm_cmplt_epi8(v, space), _mm_cmpgt_epi8(v, _mm_sub_epi8(zero, _mm_set1_epi8(1))));
    for (const int b : {0x7F, 0xC2, 0xCD, 0xD8, 0xE1, 0xE2, 0xE3, 0xEF, 0xF3})
      m = _mm_or_si128(m, _mm_cmpeq_epi8(v, _mm_set1_epi8(static_cast<char>(b))));
    if (_mm_movemask_epi8(m) != 0) {
      for (std::size_t i = pos; i < pos + 16; ++i)
        if (kCandidate[p[i]]) return i;
    }
    pos += 16;
  }
#endif
  for (; pos < n; ++pos)
    if (kCandidate[p[pos]]) return pos;
  return n;
}

#if defined(__SSE2__)
// Whether a block may hold a candidate byte: a superset of the candidates
// (every lead byte from E1 up) that takes a few operations, since most
// strings hold none and the exact walk decides the rest.
inline bool block_has_candidate(__m128i v) noexcept {
  const __m128i control = _mm_cmpeq_epi8(_mm_min_epu8(v, _mm_set1_epi8(0x1F)), v);
  const __m128i spacing = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8(0x09)), _mm_cmpeq_epi8(v, _mm_set1_epi8(0x0A))),
                                       _mm_cmpeq_epi8(v, _mm_set1_epi8(0x0D)));
  __m128i m = _mm_andnot_si128(spacing, control);
  m = _mm_or_si128(m, _mm_cmpeq_epi8(v, _mm_set1_epi8(0x7F)));
  m = _mm_or_si128(m, _mm_cmpeq_epi8(v, _mm_set1_epi8(static_cast<char>(0xC2))));
  m = _mm_or_si128(m, _mm_cmpeq_epi8(v, _mm_set1_epi8(static_cast<char>(0xCD))));
  m = _mm_or_si128(m, _mm_cmpeq_epi8(v, _mm_set1_epi8(static_cast<char>(0xD8))));
  m = _mm_or_si128(m, _mm_cmpeq_epi8(_mm_max_epu8(v, _mm_set1_epi8(static_cast<char>(0xE1))), v));
  return _mm_movemask_epi8(m) != 0;
}

template <class T>
T load(const unsigned char* p) noexcept {
  T v;
  std::memcpy(&v, p, sizeof v);
  return v;
}
#endif

// Whether the text may hold a candidate byte. Most strings are short and hold
// none, so each length is covered by one or two overlapping loads (a byte
// seen twice changes nothing) instead of a byte-by-byte tail.
bool has_candidate(const unsigned char* p, std::size_t n) noexcept {
#if defined(__SSE2__)
  if (n >= 16) {
    for (std::size_t pos = 0; pos + 16 < n; pos += 16)
      if (block_has_candidate(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + pos)))) return true;
    return block_has_candidate(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + n - 16)));
  }
  if (n >= 8)
    return block_has_candidate(_mm_set_epi64x(static_cast<long long>(load<std::uint64_t>(p)),
                                              static_cast<long long>(load<std::uint64_t>(p + n - 8))));
  if (n >= 4) {
    const std::uint64_t both = load<std::uint32_t>(p) | (std::uint64_t{load<std::uint32_t>(p + n - 4)} << 32);
    return block_has_candidate(_mm_set1_epi64x(static_cast<long long>(both)));
  }
  if (n == 0) return false;
  // One to three bytes: the first, middle and last cover them all.
  const std::uint32_t bytes = p[0] | (std::uint32_t{p[n / 2]} << 8) | (std::uint32_t{p[n - 1]} << 16) |
                              (std::uint32_t{p[0]} << 24);
  return block_has_candidate(_mm_set1_epi32(static_cast<int>(bytes)));
#else
  return next_candidate(p, 0, n) < n;
#endif
}

// Calls `on(code point, start, end)` for each candidate character; the text
// is well-formed UTF-8 (it comes from a str).
template <class OnCharacter>
void walk(std::string_view text, OnCharacter&& on) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
  std::size_t pos = 0;
  while ((pos = next_candidate(bytes, pos, text.size())) < text.size()) {
    const std::size_t start = pos;
    const char32_t cp = utf8::next(text, pos);
    on(cp, start, pos);
  }
}

}  // namespace

std::size_t count_invisible(std::string_view text) noexcept {
  if (!has_candidate(reinterpret_cast<const unsigned char*>(text.data()), text.size())) return 0;
  std::size_t n = 0;
  walk(text, [&](char32_t cp, std::size_t, std::size_t) { n += is_invisible(cp) ? 1 : 0; });
  return n;
}

Cleaned clean_text(std::string_view text) {
  Cleaned out;
  out.text.reserve(text.size());
  std::size_t kept_from = 0;  // start of the run not yet copied
  walk(text, [&](char32_t cp, std::size_t start, std::size_t end) {
    if (!is_invisible(cp)) return;
    out.text.append(text.substr(kept_from, start - kept_from));
    kept_from = end;
    ++out.removed;
  });
  out.text.append(text.substr(kept_from));
  return out;
}

}  // namespace vn::ingress
