// Counting and removing invisible characters in one pass over UTF-8.
#include "ingress/invisible.hpp"

#include <cstring>

#include "common/utf8.hpp"

namespace vn::ingress {
namespace {

// Whether eight bytes are all printable ASCII or tab, LF, CR: the common
// case, skipped a word at a time.
bool plain_ascii_word(const char* p) noexcept {
  std::uint64_t w;
  std::memcpy(&w, p, sizeof w);
  constexpr std::uint64_t kOnes = 0x0101010101010101ULL;
  constexpr std::uint64_t kHigh = 0x8080808080808080ULL;
  // A byte at or above 0x80, or below 0x20 (tab, LF and CR too: rare
  // enough to check one by one), or exactly 0x7F.
  const std::uint64_t high = w & kHigh;
  const std::uint64_t low = (w - kOnes * 0x20) & ~w & kHigh;
  const std::uint64_t del = ((w ^ (kOnes * 0x7F)) - kOnes) & ~(w ^ (kOnes * 0x7F)) & kHigh;
  return (high | low | del) == 0;
}

// Lead bytes of the multi-byte characters that can be invisible (U+0080 to
// U+00BF, U+034F, U+061C, U+1xxx, U+2xxx, U+3164, U+FExx to U+FFxx, plane
// 14); every other character is stepped over by its length alone.
constexpr bool may_be_invisible(unsigned char lead) noexcept {
  switch (lead) {
    case 0xC2: case 0xCD: case 0xD8: case 0xE1: case 0xE2: case 0xE3: case 0xEF: case 0xF3:
      return true;
    default:
      return false;
  }
}

constexpr std::size_t sequence_length(unsigned char lead) noexcept {
  return lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
}

// Calls `on(code point, start, end)` for each character that may be
// invisible; the text is well-formed UTF-8 (it comes from a str).
template <class OnCharacter>
void walk(std::string_view text, OnCharacter&& on) {
  std::size_t pos = 0;
  const std::size_t size = text.size();
  while (pos < size) {
    if (pos + 8 <= size && plain_ascii_word(text.data() + pos)) {
      pos += 8;
      continue;
    }
    const auto lead = static_cast<unsigned char>(text[pos]);
    if (lead < 0x80) {
      if (lead < 0x20 || lead == 0x7F) on(char32_t{lead}, pos, pos + 1);
      ++pos;
    } else if (!may_be_invisible(lead)) {
      pos += sequence_length(lead);
    } else {
      const std::size_t start = pos;
      const char32_t cp = utf8::next(text, pos);
      on(cp, start, pos);
    }
  }
}

}  // namespace

std::size_t count_invisible(std::string_view text) noexcept {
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
