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

template <class OnCharacter>
void walk(std::string_view text, OnCharacter&& on) {
  std::size_t pos = 0;
  while (pos < text.size()) {
    if (pos + 8 <= text.size() && plain_ascii_word(text.data() + pos)) {
      pos += 8;
      continue;
    }
    const std::size_t start = pos;
    const char32_t cp = utf8::next(text, pos);
    on(cp, start, pos);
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
