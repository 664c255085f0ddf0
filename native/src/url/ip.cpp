// Strict IP address parsing and canonical text.
#include "url/ip.hpp"

#include <cstdio>

#include "common/utf8.hpp"

namespace vn::url {
namespace {

// The value of a hex digit, or -1 for any other code point, which ends parse_v6's piece loop.
int hex_value(char32_t c) {
  if (c >= '0' && c <= '9') return static_cast<int>(c - '0');
  if (c >= 'a' && c <= 'f') return static_cast<int>(c - 'a' + 10);
  if (c >= 'A' && c <= 'F') return static_cast<int>(c - 'A' + 10);
  return -1;
}
bool is_digit(char32_t c) { return c >= '0' && c <= '9'; }

// With `mixed` and an IPv4-mapped address, only six pieces go out as hex and the dotted address
// follows, as in ::ffff:192.168.0.1.
std::string v6_text_impl(const std::array<uint16_t, 8>& p, bool mixed) {
  const auto v4 = mixed ? mapped_v4(p) : std::nullopt;
  const int pieces = v4 ? 6 : 8;
  // The first longest run of at least two zero pieces.
  int best = -1, best_len = 1;
  // best_len starting at 1 keeps a single zero piece uncompressed, and the strict > keeps the
  // first of equal runs, so 1:0:0:2:0:0:3:4 becomes 1::2:0:0:3:4.
  for (int i = 0; i < pieces;) {
    if (p[i] != 0) {
      ++i;
      continue;
    }
    int j = i;
    while (j < pieces && p[j] == 0) ++j;
    if (j - i > best_len) {
      best = i;
      best_len = j - i;
    }
    i = j;
  }
  std::string out;
  char buf[8];
  for (int i = 0; i < pieces; ++i) {
    // The previous piece already ended in ':', so one more colon makes '::'; a run at the start
    // needs both. Skipping best_len - 1 plus the loop's step jumps past the run.
    if (i == best) {
      out += i == 0 ? "::" : ":";
      i += best_len - 1;
      continue;
    }
    std::snprintf(buf, sizeof buf, "%x", p[i]);
    out += buf;
    if (i != pieces - 1) out += ':';
  }
  if (v4) out += ":" + v4_text(*v4);
  return out;
}

}  // namespace

// Network order: IPv4 byte 0 is the top octet; for IPv6 even indices give the high byte of piece
// i/2 and odd ones the low byte, so byte 3 is pieces[1] & 0xFF.
uint8_t Ip::byte(std::size_t i) const noexcept {
  if (!v6) return static_cast<uint8_t>(v4 >> (8 * (3 - i)));
  return static_cast<uint8_t>(i % 2 == 0 ? pieces[i / 2] >> 8 : pieces[i / 2] & 0xFF);
}

std::optional<uint32_t> parse_v4_strict(std::string_view text) {
  uint32_t out = 0;
  std::size_t pos = 0;
  for (int part = 0; part < 4; ++part) {
    if (part > 0) {
      if (pos >= text.size() || text[pos] != '.') return std::nullopt;
      ++pos;
    }
    const std::size_t start = pos;
    uint32_t value = 0;
    // Reading stops after four digits, so value cannot overflow and len > 3 catches parts like
    // 1234.
    while (pos < text.size() && is_digit(static_cast<unsigned char>(text[pos])) && pos - start < 4) {
      value = value * 10 + static_cast<uint32_t>(text[pos] - '0');
      ++pos;
    }
    const std::size_t len = pos - start;
    if (len == 0 || len > 3 || value > 255 || (len > 1 && text[start] == '0')) return std::nullopt;
    out = out << 8 | value;
  }
  if (pos != text.size()) return std::nullopt;
  return out;
}

std::optional<std::array<uint16_t, 8>> parse_v6(std::u32string_view in) {
  std::array<uint16_t, 8> address{};
  int piece = 0;
  int compress = -1;
  std::size_t p = 0;
  // Positions past the end read as kEnd, which neither the hex nor the digit test accepts, so
  // every loop stops there without its own bounds check.
  const auto at = [&](std::size_t i) -> char32_t { return i < in.size() ? in[i] : 0xFFFFFFFF; };
  constexpr char32_t kEnd = 0xFFFFFFFF;
  if (at(p) == ':') {
    if (at(p + 1) != ':') return std::nullopt;
    p += 2;
    compress = ++piece;
  }
  while (at(p) != kEnd) {
    if (piece == 8) return std::nullopt;
    if (at(p) == ':') {
      if (compress != -1) return std::nullopt;
      ++p;
      // The colon after each piece is consumed below, so a colon reached here is the second of
      // '::'; a second '::' fails.
      compress = ++piece;
      continue;
    }
    uint32_t value = 0;
    int length = 0;
    while (length < 4 && hex_value(at(p)) >= 0) {
      value = value * 16 + static_cast<uint32_t>(hex_value(at(p)));
      ++p;
      ++length;
    }
    // The hex just read begins a dotted IPv4 tail: rewind and re-read it as decimal. The tail
    // fills two pieces, so piece may be at most 6.
    if (at(p) == '.') {
      if (length == 0) return std::nullopt;
      p -= static_cast<std::size_t>(length);
      if (piece > 6) return std::nullopt;
      int numbers_seen = 0;
      while (at(p) != kEnd) {
        int v4_piece = -1;
        if (numbers_seen > 0) {
          if (at(p) == '.' && numbers_seen < 4) {
            ++p;
          } else {
            return std::nullopt;
          }
        }
        if (!is_digit(at(p))) return std::nullopt;
        while (is_digit(at(p))) {
          const int number = static_cast<int>(at(p) - '0');
          if (v4_piece == -1) {
            v4_piece = number;
          } else if (v4_piece == 0) {
            return std::nullopt;
          } else {
            v4_piece = v4_piece * 10 + number;
          }
          if (v4_piece > 255) return std::nullopt;
          ++p;
        }
        address[piece] = static_cast<uint16_t>(address[piece] * 0x100 + v4_piece);
        ++numbers_seen;
        if (numbers_seen == 2 || numbers_seen == 4) ++piece;
      }
      if (numbers_seen != 4) return std::nullopt;
      break;
    }
    // A lone colon must be followed by more input, so an address ending in '1:' fails.
    if (at(p) == ':') {
      ++p;
      if (at(p) == kEnd) return std::nullopt;
    } else if (at(p) != kEnd) {
      return std::nullopt;
    }
    address[piece] = static_cast<uint16_t>(value);
    ++piece;
  }
  // Pieces written after '::' move to the end: for 1::2, compress is 2 and piece 3, so address[2]
  // swaps with address[7]. Without '::' all eight pieces must have been written.
  if (compress != -1) {
    int swaps = piece - compress;
    piece = 7;
    while (piece != 0 && swaps > 0) {
      std::swap(address[piece], address[compress + swaps - 1]);
      --piece;
      --swaps;
    }
  } else if (piece != 8) {
    return std::nullopt;
  }
  return address;
}

std::optional<Ip> parse_ip(std::string_view text) {
  if (const auto v4 = parse_v4_strict(text)) return Ip::from_v4(*v4);
  std::u32string wide;
  for (std::size_t pos = 0; pos < text.size();) wide += utf8::next(text, pos);
  if (const auto v6 = parse_v6(wide)) return Ip{true, 0, *v6};
  return std::nullopt;
}

std::string v4_text(uint32_t a) {
  return std::to_string(a >> 24) + "." + std::to_string((a >> 16) & 0xFF) + "." + std::to_string((a >> 8) & 0xFF) +
         "." + std::to_string(a & 0xFF);
}

std::string v6_text(const std::array<uint16_t, 8>& pieces) { return v6_text_impl(pieces, true); }
std::string v6_text_plain(const std::array<uint16_t, 8>& pieces) { return v6_text_impl(pieces, false); }

std::string canonical_text(const Ip& ip) { return ip.v6 ? v6_text(ip.pieces) : v4_text(ip.v4); }

// Five zero pieces then 0xffff; the last two pieces form the IPv4 address, so ::ffff:c0a8:1 gives
// 0xC0A80001.
std::optional<uint32_t> mapped_v4(const std::array<uint16_t, 8>& p) {
  for (int i = 0; i < 5; ++i) {
    if (p[i] != 0) return std::nullopt;
  }
  if (p[5] != 0xFFFF) return std::nullopt;
  return static_cast<uint32_t>(p[6]) << 16 | p[7];
}

}  // namespace vn::url
