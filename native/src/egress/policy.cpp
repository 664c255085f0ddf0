// The egress decisions, step by step as the policy states them.
#include "egress/policy.hpp"

#include <unicode/uchar.h>

#include <algorithm>
#include <array>

#include "common/display_quote.hpp"
#include "common/error.hpp"
#include "common/utf8.hpp"
#include "egress/address_class.hpp"
#include "egress/host_text.hpp"
#include "url/url.hpp"

namespace vn::egress {
namespace {

// decide passes only the schemes in this list; decide_public accepts https alone.
constexpr std::array<std::string_view, 10> kProtocols = {"http", "https", "imap",  "imaps", "smtp",
                                                         "smtps", "snmp", "icmp", "ssh",   "wss"};

// An unreadable resolved text throws ValueError instead of being skipped, so one bad entry fails
// the whole decision.
std::vector<url::Ip> parse_resolved(const std::vector<std::string>& resolved) {
  std::vector<url::Ip> out;
  out.reserve(resolved.size());
  for (const auto& text : resolved) {
    const auto ip = url::parse_ip(text);
    if (!ip) throw ValueError("not an IP address: invalid IP address syntax");
    out.push_back(*ip);
  }
  return out;
}

template <class T>
T unwrap(std::variant<T, std::string> parsed) {
  if (auto* refusal = std::get_if<std::string>(&parsed)) throw ValueError(*refusal);
  return std::get<T>(std::move(parsed));
}

bool ends_with(std::string_view s, std::string_view suffix) {
  return s.size() >= suffix.size() && s.substr(s.size() - suffix.size()) == suffix;
}

// The text an address host is matched by: the IPv4 text for a mapped one.
std::string match_text(const url::Ip& ip) {
  if (ip.v6) {
    if (const auto v4 = url::mapped_v4(ip.pieces)) return url::v4_text(*v4);
  }
  return url::canonical_text(ip);
}

}  // namespace

Rules::Rules(const std::vector<std::string>& attached, const std::vector<std::string>& listed,
             const std::vector<std::string>& ranges) {
  // Attached entries are parsed first, then listed ones, then ranges, so the first refusal met in
  // that order is the one thrown.
  for (const auto& e : attached) attached_.push_back(unwrap(parse_entry(e)));
  for (const auto& e : listed) listed_.push_back(unwrap(parse_entry(e)));
  for (const auto& r : ranges) ranges_.push_back(unwrap(parse_range(r)));
}

bool Rules::any_matches(const std::vector<Entry>& entries, std::string_view a, std::string_view b) {
  for (const auto& e : entries) {
    // Each entry is tried against both texts, which lets an address host match by its IPv4 text or
    // by its host text.
    if (e.matches(a) || e.matches(b)) return true;
  }
  return false;
}

Verdict Rules::decide(std::string_view address, const std::vector<std::string>& resolved_texts) const {
  // Resolved texts are parsed before the address is read, so a bad resolved text throws even for
  // an address that would be refused anyway.
  const auto resolved = parse_resolved(resolved_texts);
  const auto u = url::parse(address);
  if (!u) return {false, "", "not an address that can be read"};
  if (std::find(kProtocols.begin(), kProtocols.end(), u->scheme) == kProtocols.end()) {
    return {false, "", u->scheme + ": is not a protocol the platform speaks"};
  }
  if (!u->username.empty() || !u->password.empty()) {
    return {false, "", "an address carrying credentials (they belong in the sealed secrets)"};
  }
  const auto host = egress_host(*u);
  if (!host) return {false, "", "an address with no host"};
  const bool plain_http = u->scheme == "http";

  // An address typed as numbers is judged directly, and the resolved list plays no part.
  if (host->ip) {
    const url::Ip& ip = *host->ip;
    const Judgement j = judge(ip);
    if (j.refused_class) return {false, host->text, url::canonical_text(ip) + " is " + j.refused_class};
    const std::string text = match_text(ip);
    // A range also makes an address attached, and attached takes precedence: a private address is
    // refused only when it is merely listed.
    const bool attached = any_matches(attached_, text, host->text) || in_ranges(ip, ranges_);
    const bool listed = any_matches(listed_, text, host->text);
    if (listed && !attached && j.is_private) return {false, host->text, "a listed host may not be a private address"};
    if (!listed && !attached) return {false, host->text, "not an address of a system the organisation attached"};
    if (!attached && plain_http) return {false, host->text, "plain http is only for systems on the ISP's own network"};
    return {true, host->text, attached ? "attached" : "listed"};
  }

  const bool attached = any_matches(attached_, host->text, host->text);
  // A name in both lists counts as attached only.
  const bool listed = !attached && any_matches(listed_, host->text, host->text);
  if (!attached && !listed) return {false, host->text, "not a system the organisation attached or listed"};
  if (listed && plain_http) return {false, host->text, "plain http is only for systems on the ISP's own network"};
  // A name must resolve, and each resolved address is checked in turn; one bad address refuses the
  // whole name.
  if (resolved.empty()) return {false, host->text, "the name does not resolve"};
  for (const auto& ip : resolved) {
    const Judgement j = judge(ip);
    const std::string text = url::canonical_text(ip);
    if (j.refused_class) return {false, host->text, "it resolves to " + text + ", " + j.refused_class};
    // Attached names may resolve to private addresses, listed names only inside a configured
    // range, and neither may resolve into a refused class.
    if (listed && j.is_private && !in_ranges(ip, ranges_)) {
      return {false, host->text, "a listed public host that resolves into the private network (" + text + ")"};
    }
  }
  return {true, host->text, attached ? "attached" : "listed"};
}

Verdict decide_public(std::string_view address, const std::vector<std::string>& resolved_texts) {
  const auto resolved = parse_resolved(resolved_texts);
  const auto u = url::parse(address);
  if (!u) return {false, "", "not an address that can be read"};
  if (u->scheme != "https") return {false, "", "research reads only https pages"};
  if (!u->username.empty() || !u->password.empty()) return {false, "", "an address carrying credentials"};
  // No port, or an explicit 443, passes.
  if (u->port && *u->port != 443) return {false, "", "research reads only the usual https port"};
  const auto host = egress_host(*u);
  if (!host) return {false, "", "an address with no host"};
  if (host->ip) return {false, host->text, "research reads named sites, not addresses typed as numbers"};
  const std::string& h = host->text;
  // Single-label names, localhost and names under .local or .internal are refused before the
  // resolved addresses are looked at.
  if (h.find('.') == std::string::npos || ends_with(h, ".local") || ends_with(h, ".internal") || h == "localhost") {
    return {false, h, "not a public name"};
  }
  if (resolved.empty()) return {false, h, "the name does not resolve"};
  for (const auto& ip : resolved) {
    const Judgement j = judge(ip);
    const std::string text = url::canonical_text(ip);
    if (j.refused_class) return {false, h, "it resolves to " + text + ", " + j.refused_class};
    // Unlike decide, no range or list exempts a private address here.
    if (j.is_private) return {false, h, "it resolves into a private network (" + text + ")"};
  }
  return {true, h, "public"};
}

std::optional<std::string> validate(std::string_view entry) {
  // A slash selects the range parser; nullopt means the entry is accepted.
  if (entry.find('/') != std::string_view::npos) {
    auto parsed = parse_range(entry);
    if (auto* refusal = std::get_if<std::string>(&parsed)) return *refusal;
    return std::nullopt;
  }
  auto parsed = parse_entry(entry);
  if (auto* refusal = std::get_if<std::string>(&parsed)) return *refusal;
  return std::nullopt;
}

// Gives the same host text that decide reports, or nullopt when the address cannot be parsed or
// has no host.
std::optional<std::string> host_of(std::string_view address) {
  const auto u = url::parse(address);
  if (!u) return std::nullopt;
  const auto host = egress_host(*u);
  if (!host) return std::nullopt;
  return host->text;
}

bool ip_in_ranges(std::string_view ip_text, const std::vector<std::string>& ranges) {
  // Only the address text is trimmed here; a malformed range throws through unwrap.
  const auto ip = url::parse_ip(trim(ip_text));
  if (!ip) throw ValueError(display_quote(ip_text) + " is not an IP address");
  std::vector<Range> parsed;
  parsed.reserve(ranges.size());
  for (const auto& r : ranges) parsed.push_back(unwrap(parse_range(r)));
  return in_ranges(*ip, parsed);
}

bool loopback_authority(std::string_view authority) {
  const std::string_view t = trim(authority);
  // Rejects the empty text, and any text longer than 270 bytes, before parsing.
  if (t.empty() || t.size() > 270) return false;
  // Characters that would end the authority or add credentials, and any white space, are refused
  // outright, so the parser cannot read part of the text as a path, query, fragment or user.
  for (std::size_t pos = 0; pos < t.size();) {
    const char32_t c = utf8::next(t, pos);
    if (c == '#' || c == '/' || c == '?' || c == '@' || c == '\\' || u_isUWhiteSpace(static_cast<UChar32>(c))) {
      return false;
    }
  }
  const auto u = url::parse("http://" + std::string(t) + "/");
  // rest must equal the "/" appended above, and the URL must carry no username or password.
  if (!u || !u->username.empty() || !u->password.empty() || u->rest != "/" || !u->host) return false;
  const url::Host& h = *u->host;
  const auto loopback_v4 = [](uint32_t a) { return (a >> 24) == 127; };
  switch (h.kind) {
    // Loopback means the name localhost, any 127.x.y.z, that range IPv4-mapped, or ::1; these
    // checks do not refuse a port in the authority.
    case url::Host::Kind::domain:
      return h.text == "localhost";
    case url::Host::Kind::ipv4:
      return loopback_v4(h.v4);
    case url::Host::Kind::ipv6: {
      if (const auto v4 = url::mapped_v4(h.v6)) return loopback_v4(*v4);
      const std::array<uint16_t, 8> one{0, 0, 0, 0, 0, 0, 0, 1};
      return h.v6 == one;
    }
    default:
      return false;
  }
}

}  // namespace vn::egress
