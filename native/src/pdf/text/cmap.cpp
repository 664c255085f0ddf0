// CMap streams are PostScript-like; qpdf's tokenizer splits them and the
// few operators that matter for text are read here. Ranges are kept as
// ranges (a CMap may claim all of 0000..FFFF in one line).
#include "pdf/text/cmap.hpp"

#include <qpdf/BufferInputSource.hh>
#include <qpdf/QPDFTokenizer.hh>

#include <algorithm>
#include <memory>

#include "pdf/text/encodings.hpp"

namespace vn::pdf::text {
namespace {

// One operand waiting for its operator; tokens of no interest still become "other" items, so the
// pairs and triples of a block stay aligned.
struct Item {
  enum Kind { string, name, array, other } kind = other;
  std::string value;
  std::vector<std::string> strings;  // an array's strings
};

// Big-endian: the bytes 01 2A give 0x012A.
uint32_t code_value(std::string_view bytes) noexcept {
  uint32_t v = 0;
  for (unsigned char b : bytes) v = (v << 8) | b;
  return v;
}

// Real CMaps have a handful; the limit bounds the work per character.
constexpr std::size_t kMaxCodeSpaceRanges = 256;

// One to four bytes, so a code fits in 32 bits.
bool valid_code_bytes(const std::string& s) noexcept { return !s.empty() && s.size() <= 4; }

// Surrogates and values past U+10FFFF are not characters and become U+FFFD.
char32_t checked_scalar(char32_t c) noexcept {
  return (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) ? char32_t{0xFFFD} : c;
}

}  // namespace

// Two bytes per unit, a trailing odd byte ignored; a high surrogate followed by a low one
// combines, D83D DE00 giving U+1F600, and a lone surrogate becomes U+FFFD.
std::u32string from_utf16be(std::string_view bytes) {
  std::u32string out;
  for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
    const char32_t unit = (static_cast<unsigned char>(bytes[i]) << 8) | static_cast<unsigned char>(bytes[i + 1]);
    if (unit >= 0xD800 && unit <= 0xDBFF && i + 3 < bytes.size()) {
      const char32_t low =
          (static_cast<unsigned char>(bytes[i + 2]) << 8) | static_cast<unsigned char>(bytes[i + 3]);
      if (low >= 0xDC00 && low <= 0xDFFF) {
        out.push_back(0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00));
        i += 2;
        continue;
      }
    }
    out.push_back(checked_scalar(unit));
  }
  return out;
}

void CMap::add_range(Range r) { ranges_.push_back(std::move(r)); }

CMap CMap::parse(std::string_view data) {
  CMap map;
  auto input = std::make_shared<BufferInputSource>("CMap", std::string(data));
  QPDFTokenizer tokenizer;
  tokenizer.allowEOF();
  std::vector<Item> items;
  int array_depth = 0;
  bool in_block = false;
  while (true) {
    const QPDFTokenizer::Token t = tokenizer.readToken(input, "CMap", true, 0);
    const auto type = t.getType();
    if (type == QPDFTokenizer::tt_eof) break;
    if (type == QPDFTokenizer::tt_array_open) {
      // Only the outermost array becomes an item; strings of nested arrays join it.
      if (array_depth++ == 0) items.push_back({Item::array, {}, {}});
      continue;
    }
    if (type == QPDFTokenizer::tt_array_close) {
      if (array_depth > 0) --array_depth;
      continue;
    }
    if (type == QPDFTokenizer::tt_string) {
      if (array_depth > 0 && !items.empty() && items.back().kind == Item::array) {
        items.back().strings.push_back(t.getValue());
      } else {
        items.push_back({Item::string, t.getValue(), {}});
      }
      continue;
    }
    if (type == QPDFTokenizer::tt_name) {
      items.push_back({Item::name, t.getValue(), {}});
      continue;
    }
    if (type != QPDFTokenizer::tt_word) {
      // Numbers and other operands become "other" items; spaces and comments are dropped.
      if (type != QPDFTokenizer::tt_space && type != QPDFTokenizer::tt_comment) items.push_back({});
      continue;
    }
    const std::string& word = t.getValue();
    if (word == "endcodespacerange") {
      // Low/high pairs; pairs of unequal or bad length are skipped, and ranges past the cap are
      // dropped.
      for (std::size_t i = 0; i + 1 < items.size(); i += 2) {
        const Item& lo = items[i];
        const Item& hi = items[i + 1];
        if (lo.kind == Item::string && hi.kind == Item::string && valid_code_bytes(lo.value) &&
            lo.value.size() == hi.value.size()) {
          if (map.code_space_.size() < kMaxCodeSpaceRanges) map.code_space_.push_back({lo.value, hi.value});
        }
      }
    } else if (word == "endbfchar") {
      // Source/destination pairs; a later entry for a code replaces an earlier one. A name
      // destination loses any leading slash and adds nothing when it names no known character.
      for (std::size_t i = 0; i + 1 < items.size(); i += 2) {
        const Item& src = items[i];
        const Item& dst = items[i + 1];
        if (src.kind != Item::string || !valid_code_bytes(src.value)) continue;
        const Code code{code_value(src.value), static_cast<uint8_t>(src.value.size())};
        if (dst.kind == Item::string) {
          map.chars_[key(code)] = from_utf16be(dst.value);
        } else if (dst.kind == Item::name) {
          std::string_view glyph = dst.value;
          if (!glyph.empty() && glyph[0] == '/') glyph.remove_prefix(1);
          if (const char32_t c = glyph_name_to_unicode(glyph)) map.chars_[key(code)] = std::u32string(1, c);
        }
      }
    } else if (word == "endbfrange") {
      // Low, high and destination triples: a string sets base, an array gives one string per code;
      // any other destination, or a high key below the low, skips the triple.
      for (std::size_t i = 0; i + 2 < items.size(); i += 3) {
        const Item& lo = items[i];
        const Item& hi = items[i + 1];
        const Item& dst = items[i + 2];
        if (lo.kind != Item::string || hi.kind != Item::string || !valid_code_bytes(lo.value) ||
            lo.value.size() != hi.value.size()) {
          continue;
        }
        const auto length = static_cast<uint8_t>(lo.value.size());
        Range r{key({code_value(lo.value), length}), key({code_value(hi.value), length}), {}, {}};
        if (r.high < r.low) continue;
        if (dst.kind == Item::string) {
          r.base = from_utf16be(dst.value);
        } else if (dst.kind == Item::array) {
          for (const auto& s : dst.strings) r.items.push_back(from_utf16be(s));
        } else {
          continue;
        }
        map.add_range(std::move(r));
      }
    }
    // Every begin or end word empties the operand stack, so no operands carry from one block into
    // the next.
    if (word.rfind("end", 0) == 0 || word.rfind("begin", 0) == 0) {
      items.clear();
      array_depth = 0;
      in_block = word.rfind("begin", 0) == 0;
    } else if (!in_block && items.size() > 3) {
      // Operands of operators that do not matter here: keep the stack short.
      items.erase(items.begin(), items.end() - 3);
    }
  }
  // lookup's binary search needs ranges ordered by low; the stable sort keeps equal lows in file
  // order.
  std::stable_sort(map.ranges_.begin(), map.ranges_.end(),
                   [](const Range& a, const Range& b) { return a.low < b.low; });
  return map;
}

std::optional<std::u32string> CMap::lookup(Code code) const {
  const uint64_t k = key(code);
  // A single-code entry wins over any range.
  if (const auto it = chars_.find(k); it != chars_.end()) return it->second;
  // Only the range with the greatest low not above the key is tried; among equal lows, the one
  // read last.
  auto it = std::upper_bound(ranges_.begin(), ranges_.end(), k, [](uint64_t v, const Range& r) { return v < r.low; });
  if (it == ranges_.begin()) return std::nullopt;
  --it;
  if (k > it->high) return std::nullopt;
  const uint64_t offset = k - it->low;
  // Array ranges index their strings by offset; a range with neither strings nor base maps
  // nothing.
  if (!it->items.empty() || it->base.empty()) {
    if (offset < it->items.size()) return it->items[offset];
    return std::nullopt;
  }
  std::u32string out = it->base;
  // The last character is raised by the offset, so base "a" at offset 2 gives "c"; the sum is
  // taken in 64 bits, and past U+10FFFF it becomes U+FFFD.
  const uint64_t shifted = out.back() + offset;
  out.back() = shifted > 0x10FFFF ? char32_t{0xFFFD} : checked_scalar(static_cast<char32_t>(shifted));
  return out;
}

Code next_code(const std::vector<CodeSpaceRange>& ranges, std::string_view bytes, std::size_t& pos,
               uint8_t fallback) noexcept {
  const std::size_t left = bytes.size() - pos;
  // Shorter lengths first; a code matches when each byte lies between the range's bytes at that
  // place: with ranges 00..80 and 8140..9FFC, bytes 81 40 fail at length 1 and give code 0x8140 of
  // length 2.
  for (std::size_t n = 1; n <= 4 && n <= left; ++n) {
    for (const auto& r : ranges) {
      if (r.low.size() != n) continue;
      bool inside = true;
      for (std::size_t i = 0; i < n && inside; ++i) {
        const auto b = static_cast<unsigned char>(bytes[pos + i]);
        inside = b >= static_cast<unsigned char>(r.low[i]) && b <= static_cast<unsigned char>(r.high[i]);
      }
      if (inside) {
        const Code c{code_value(bytes.substr(pos, n)), static_cast<uint8_t>(n)};
        pos += n;
        return c;
      }
    }
  }
  // No range holds these bytes: take the shortest code length there is.
  std::size_t n = fallback;
  // With no code-space ranges the given fallback length is used.
  if (!ranges.empty()) {
    n = 4;
    for (const auto& r : ranges) n = std::min(n, r.low.size());
  }
  // Clamped to the bytes left and to at least one, so pos always moves forward.
  n = std::max<std::size_t>(1, std::min(n, left));
  const Code c{code_value(bytes.substr(pos, n)), static_cast<uint8_t>(n)};
  pos += n;
  return c;
}

}  // namespace vn::pdf::text
