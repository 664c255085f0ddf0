// The host parser of the URL Standard.
#include "url/host.hpp"

#include <unicode/uidna.h>

#include <vector>

#include "common/utf8.hpp"
#include "url/ip.hpp"

namespace vn::url {
namespace {

// The URL Standard's forbidden host code points; opaque hosts are checked against this set alone.
bool forbidden_host(char32_t c) {
  switch (c) {
    case 0x00: case 0x09: case 0x0A: case 0x0D: case ' ': case '#': case '/': case ':': case '<':
    case '>': case '?': case '@': case '[': case '\\': case ']': case '^': case '|':
      return true;
    default:
      return false;
  }
}
// Domains also refuse every C0 control, "%" and DEL.
bool forbidden_domain(char32_t c) { return forbidden_host(c) || c <= 0x1F || c == '%' || c == 0x7F; }

int hex_value(unsigned char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::string to_utf8(std::u32string_view s) {
  std::string out;
  for (const char32_t c : s) utf8::append(out, c);
  return out;
}

// "%41" decodes to "A"; a "%" without two hex digits after it is copied as it is. The result may
// be invalid UTF-8, which parse_host checks next.
std::string percent_decode(std::string_view s) {
  std::string out;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '%' && i + 2 < s.size() && hex_value(static_cast<unsigned char>(s[i + 1])) >= 0 && hex_value(static_cast<unsigned char>(s[i + 2])) >= 0) {
      out += static_cast<char>(hex_value(static_cast<unsigned char>(s[i + 1])) * 16 +
                               hex_value(static_cast<unsigned char>(s[i + 2])));
      i += 2;
    } else {
      out += s[i];
    }
  }
  return out;
}

// The URL Standard's IPv4 number: decimal, 0x-hex or 0-octal; a value past
// 2^32 is kept as 2^32 + 1, beyond every limit that follows.
constexpr uint64_t kTooBig = (uint64_t{1} << 32) + 1;
// "0x1A" reads as hex 26 and "017" as octal 15; a lone "0" stays decimal, and "0x" alone gives 0.
// Clamping to kTooBig keeps value * 16 within uint64_t.
std::optional<uint64_t> ipv4_number(std::string_view s) {
  if (s.empty()) return std::nullopt;
  unsigned radix = 10;
  if (s.size() >= 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
    s.remove_prefix(2);
    radix = 16;
  } else if (s.size() >= 2 && s[0] == '0') {
    s.remove_prefix(1);
    radix = 8;
  }
  uint64_t value = 0;
  for (const char ch : s) {
    const int d = hex_value(static_cast<unsigned char>(ch));
    if (d < 0 || static_cast<unsigned>(d) >= radix) return std::nullopt;
    value = value * radix + static_cast<unsigned>(d);
    if (value > kTooBig) value = kTooBig;
  }
  return value;
}

// Always returns at least one part: "a..b." gives "a", "", "b", "".
std::vector<std::string_view> split_dots(std::string_view s) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  while (true) {
    const std::size_t dot = s.find('.', start);
    if (dot == std::string_view::npos) {
      parts.push_back(s.substr(start));
      return parts;
    }
    parts.push_back(s.substr(start, dot - start));
    start = dot + 1;
  }
}

// One trailing empty label is dropped, so "1.2.3.4." counts as numeric; "." leaves one empty
// label, which is not a number.
bool ends_in_number(std::string_view domain) {
  auto parts = split_dots(domain);
  if (parts.back().empty()) {
    if (parts.size() == 1) return false;
    parts.pop_back();
  }
  const std::string_view last = parts.back();
  // An all-digit label such as "09" counts as a number even though ipv4_number refuses it, so
  // parse_ipv4 then rejects the host.
  if (!last.empty() && last.find_first_not_of("0123456789") == std::string_view::npos) return true;
  return ipv4_number(last).has_value();
}

// For "192.168.1" the numbers are 192, 168 and 1; the last must be below 2^16 and fills the low
// bytes, giving 192<<24 + 168<<16 + 1. An empty inner label fails in ipv4_number.
std::optional<uint32_t> parse_ipv4(std::string_view domain) {
  auto parts = split_dots(domain);
  if (parts.back().empty() && parts.size() > 1) parts.pop_back();
  if (parts.size() > 4) return std::nullopt;
  std::vector<uint64_t> numbers;
  for (const auto part : parts) {
    const auto n = ipv4_number(part);
    if (!n) return std::nullopt;
    numbers.push_back(*n);
  }
  for (std::size_t i = 0; i + 1 < numbers.size(); ++i) {
    if (numbers[i] > 255) return std::nullopt;
  }
  // Here there are one to four numbers, so the limit runs from 2^32 for a single number down to
  // 2^8 for four. A clamped kTooBig always fails this check.
  const uint64_t limit = uint64_t{1} << (8 * (5 - numbers.size()));
  if (numbers.back() >= limit) return std::nullopt;
  uint64_t v4 = numbers.back();
  for (std::size_t i = 0; i + 1 < numbers.size(); ++i) v4 += numbers[i] << (8 * (3 - i));
  return static_cast<uint32_t>(v4);
}

// Opened once per process and never closed; if opening fails, every domain off the fast path is
// refused.
const UIDNA* uts46() {
  static const UIDNA* idna = [] {
    UErrorCode status = U_ZERO_ERROR;
    const UIDNA* made = uidna_openUTS46(UIDNA_CHECK_BIDI | UIDNA_CHECK_CONTEXTJ | UIDNA_NONTRANSITIONAL_TO_ASCII |
                                            UIDNA_NONTRANSITIONAL_TO_UNICODE,
                                        &status);
    return U_FAILURE(status) ? nullptr : made;
  }();
  return idna;
}

// An ASCII domain with no label that starts with "xn--" comes out of
// UTS #46 (not strict) lower-cased and otherwise unchanged.
bool ascii_fast_path(std::string_view domain) {
  bool label_start = true;
  for (std::size_t i = 0; i < domain.size(); ++i) {
    const auto c = static_cast<unsigned char>(domain[i]);
    if (c >= 0x80) return false;
    // A label starting with "xn--" in any case needs ICU to decode and validate it, so it leaves
    // the fast path.
    if (label_start && i + 4 <= domain.size() && (domain[i] | 0x20) == 'x' && (domain[i + 1] | 0x20) == 'n' &&
        domain[i + 2] == '-' && domain[i + 3] == '-') {
      return false;
    }
    // The next character starts a label only after a dot.
    label_start = c == '.';
  }
  return true;
}

std::optional<std::string> finish_domain(std::string out) {
  if (out.empty()) return std::nullopt;
  for (const char c : out) {
    // Both paths produce ASCII only, so a byte-wise check covers every code point.
    if (forbidden_domain(static_cast<unsigned char>(c))) return std::nullopt;
  }
  return out;
}

}  // namespace

std::optional<std::string> domain_to_ascii(std::string_view domain) {
  if (ascii_fast_path(domain)) {
    std::string out(domain);
    for (char& c : out) {
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
    }
    return finish_domain(std::move(out));
  }
  const UIDNA* idna = uts46();
  if (!idna) return std::nullopt;
  // The URL Standard checks neither hyphens nor DNS lengths.
  constexpr uint32_t kIgnored = UIDNA_ERROR_EMPTY_LABEL | UIDNA_ERROR_LABEL_TOO_LONG |
                                UIDNA_ERROR_DOMAIN_NAME_TOO_LONG | UIDNA_ERROR_LEADING_HYPHEN |
                                UIDNA_ERROR_TRAILING_HYPHEN | UIDNA_ERROR_HYPHEN_3_4;
  // If the buffer is too small, ICU reports the length it needs and the loop retries with that
  // length plus one.
  std::string out(domain.size() * 4 + 64, '\0');
  while (true) {
    UErrorCode status = U_ZERO_ERROR;
    UIDNAInfo info = UIDNA_INFO_INITIALIZER;
    const int32_t len = uidna_nameToASCII_UTF8(idna, domain.data(), static_cast<int32_t>(domain.size()), out.data(),
                                               static_cast<int32_t>(out.size()), &info, &status);
    if (status == U_BUFFER_OVERFLOW_ERROR) {
      out.resize(static_cast<std::size_t>(len) + 1);
      continue;
    }
    // Any error outside kIgnored, such as a bidi or disallowed-character error, refuses the
    // domain.
    if (U_FAILURE(status) || (info.errors & ~kIgnored) != 0) return std::nullopt;
    out.resize(static_cast<std::size_t>(len));
    break;
  }
  return finish_domain(std::move(out));
}

std::optional<Host> parse_host(std::u32string_view input, bool opaque) {
  Host host;
  if (!input.empty() && input.front() == '[') {
    // "[" alone is refused here; "[]" reaches parse_v6 with an empty text.
    if (input.back() != ']' || input.size() < 2) return std::nullopt;
    const auto v6 = parse_v6(input.substr(1, input.size() - 2));
    if (!v6) return std::nullopt;
    host.kind = Host::Kind::ipv6;
    host.v6 = *v6;
    return host;
  }
  if (opaque) {
    for (const char32_t c : input) {
      if (forbidden_host(c)) return std::nullopt;
    }
    // Percent-encoded with the C0 control set.
    static const char* hex = "0123456789ABCDEF";
    // Each byte outside 0x20 to 0x7E becomes %XX, so "é" turns into "%C3%A9"; a literal "%" is
    // kept.
    for (const unsigned char b : to_utf8(input)) {
      if (b < 0x20 || b > 0x7E) {
        host.text += '%';
        host.text += hex[b >> 4];
        host.text += hex[b & 0xF];
      } else {
        host.text += static_cast<char>(b);
      }
    }
    host.kind = host.text.empty() ? Host::Kind::empty : Host::Kind::opaque;
    return host;
  }
  // Decoding comes before IDNA, so "EX%41MPLE.com" ends up as "example.com".
  const std::string decoded = percent_decode(to_utf8(input));
  if (!utf8::valid(decoded)) return std::nullopt;  // U+FFFD would be refused below
  auto ascii = domain_to_ascii(decoded);
  if (!ascii) return std::nullopt;
  // A domain whose last label is numeric must parse fully as IPv4, so "foo.1" fails, because "foo"
  // is no number.
  if (ends_in_number(*ascii)) {
    const auto v4 = parse_ipv4(*ascii);
    if (!v4) return std::nullopt;
    host.kind = Host::Kind::ipv4;
    host.v4 = *v4;
    return host;
  }
  host.kind = Host::Kind::domain;
  host.text = std::move(*ascii);
  return host;
}

// IPv6 goes back in brackets; domain, opaque and empty hosts return their stored text.
std::string serialise(const Host& host) {
  switch (host.kind) {
    case Host::Kind::ipv4:
      return v4_text(host.v4);
    case Host::Kind::ipv6:
      return "[" + v6_text_plain(host.v6) + "]";
    default:
      return host.text;
  }
}

}  // namespace vn::url
