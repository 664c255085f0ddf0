// Parsing and matching administrators' host entries and network ranges.
#include "egress/entries.hpp"

#include <unicode/uchar.h>

#include <algorithm>

#include "common/display_quote.hpp"
#include "common/utf8.hpp"
#include "egress/host_text.hpp"

namespace vn::egress {
namespace {

// Named in parse_entry's too-broad refusal as the shape a wildcard should take.
constexpr const char* kExampleWildcard = "*.example.net";

// Only ASCII letters change, and bytes of multi-byte UTF-8 characters pass through as they are, so
// "ÄB" becomes "Äb".
std::string ascii_lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
  }
  return out;
}

std::string_view strip_trailing_dots(std::string_view s) {
  while (!s.empty() && s.back() == '.') s.remove_suffix(1);
  return s;
}

// Drops every leading and trailing bracket, however many, so "[::1]" and "[[::1" both give "::1";
// brackets inside the text are kept.
std::string_view strip_brackets(std::string_view s) {
  while (!s.empty() && (s.front() == '[' || s.front() == ']')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == '[' || s.back() == ']')) s.remove_suffix(1);
  return s;
}

// A host text normalised through the URL parser; the host or the refusal.
std::variant<EgressHost, std::string> normalise_host(std::string_view text) {
  // Wrapping the text as an https URL lets the URL parser apply its host rules; the refusal quotes
  // the caller's text, not the trimmed one.
  const std::string_view trimmed = strip_trailing_dots(text);
  const auto parsed = url::parse("https://" + std::string(trimmed) + "/");
  std::optional<EgressHost> host;
  if (parsed) host = egress_host(*parsed);
  if (!host || host->text.empty()) return display_quote(text) + " is not a host name";
  return *host;
}

// Counts non-empty dot-separated labels: "a.b" and "a..b" give 2, "" gives 0; the loop runs while
// start is at most the size, so the final label is counted.
std::size_t labels(std::string_view host) {
  std::size_t count = 0;
  for (std::size_t start = 0; start <= host.size();) {
    const std::size_t dot = std::min(host.find('.', start), host.size());
    count += dot > start;
    start = dot + 1;
  }
  return count;
}

}  // namespace

std::string_view trim(std::string_view s) {
  // Forward over leading white space, then find the end of the last
  // character that is not white space.
  std::size_t begin = 0;
  while (begin < s.size()) {
    std::size_t next = begin;
    if (!u_isUWhiteSpace(static_cast<UChar32>(utf8::next(s, next)))) break;
    begin = next;
  }
  // end only moves past characters that are not white space, so an all-white-space input gives
  // begin == end and an empty view.
  std::size_t end = begin;
  for (std::size_t pos = begin; pos < s.size();) {
    if (!u_isUWhiteSpace(static_cast<UChar32>(utf8::next(s, pos)))) end = pos;
  }
  return s.substr(begin, end - begin);
}

bool Entry::matches(std::string_view host) const noexcept {
  // A wildcard's text is the suffix without "*.": with "example.net", "a.example.net" matches but
  // "example.net" and "badexample.net" do not, since at least one character and a dot must come
  // before the suffix.
  if (!wildcard) return host == text;
  return host.size() >= text.size() + 2 && host.substr(host.size() - text.size()) == text &&
         host[host.size() - text.size() - 1] == '.';
}

std::variant<Entry, std::string> parse_entry(std::string_view entry) {
  const std::string_view trimmed = strip_trailing_dots(trim(entry));
  if (trimmed.empty()) return std::string("an empty host");
  const std::string lowered = ascii_lower(trimmed);

  if (lowered.rfind("*.", 0) == 0) {
    auto normal = normalise_host(std::string_view(lowered).substr(2));
    if (auto* refusal = std::get_if<std::string>(&normal)) return *refusal;
    const auto& host = std::get<EgressHost>(normal);
    // An IP address or a single label after "*." would match too much, so "*.net" is refused while
    // "*.example.net" is kept as the suffix "example.net".
    if (host.ip || labels(host.text) < 2) {
      return display_quote(entry) + " is too broad: name a domain, such as " + kExampleWildcard;
    }
    return Entry{host.text, true};
  }
  if (lowered.find('*') != std::string::npos) {
    return display_quote(entry) + ": a wildcard may only lead, as *.domain";
  }
  // Address literals, bracketed or not, are stored in url::canonical_text form, the form that
  // match_text produces for comparison.
  if (const auto ip = url::parse_ip(strip_brackets(lowered))) return Entry{url::canonical_text(*ip), false};
  auto normal = normalise_host(lowered);
  if (auto* refusal = std::get_if<std::string>(&normal)) return *refusal;
  return Entry{std::get<EgressHost>(normal).text, false};
}

std::variant<Range, std::string> parse_range(std::string_view entry) {
  const std::string not_range = display_quote(entry) + " is not a network range";
  const std::string_view t = trim(entry);
  const std::size_t slash = t.find('/');
  if (slash == std::string_view::npos) return not_range;
  const auto ip = url::parse_ip(t.substr(0, slash));
  if (!ip) return not_range;
  std::string_view digits = t.substr(slash + 1);
  if (!digits.empty() && digits.front() == '+') digits.remove_prefix(1);
  if (digits.empty()) return not_range;
  int prefix = 0;
  for (const char c : digits) {
    if (c < '0' || c > '9') return not_range;
    prefix = prefix * 10 + (c - '0');
    // The running value stops at 255, so a long digit string cannot overflow int; anything above
    // 255 is already outside both allowed bounds.
    if (prefix > 255) return not_range;
  }
  if (ip->v6 ? (prefix < 16 || prefix > 128) : (prefix < 8 || prefix > 32)) {
    return display_quote(entry) + ": a range is /8 to /32 (IPv4) or /16 to /128 (IPv6)";
  }
  return Range{*ip, prefix};
}

bool Range::contains(const url::Ip& ip) const noexcept {
  // Compares the leading prefix bits one at a time, in byte bit/8 under mask 0x80 >> bit%8, so bit
  // 9 tests 0x40 of byte 1; the stored address's bits past the prefix are ignored.
  for (int bit = 0; bit < prefix; ++bit) {
    const auto i = static_cast<std::size_t>(bit / 8);
    const int mask = 0x80 >> (bit % 8);
    if ((ip.byte(i) & mask) != (address.byte(i) & mask)) return false;
  }
  return true;
}

bool in_ranges(const url::Ip& ip, const std::vector<Range>& ranges) noexcept {
  url::Ip probe = ip;
  if (ip.v6) {
    if (const auto v4 = url::mapped_v4(ip.pieces)) probe = url::Ip::from_v4(*v4);
  }
  for (const auto& r : ranges) {
    // Ranges of the other family are skipped because contains compares bytes without checking the
    // family.
    if (r.address.v6 == probe.v6 && r.contains(probe)) return true;
  }
  return false;
}

}  // namespace vn::egress
