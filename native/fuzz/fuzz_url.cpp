// Fuzz target: the URL reader and everything of the egress policy that reads
// outside text (hosts, entries, ranges, loopback authorities). The reader's
// serialisation re-reads to itself: the same scheme, host, port and rest.
#include <string>

#include "common/error.hpp"
#include "egress/entries.hpp"
#include "egress/policy.hpp"
#include "fuzz_input.hpp"
#include "url/host.hpp"
#include "url/url.hpp"

namespace {

std::string serialise(const vn::url::Url& u) {
  std::string out = u.scheme + ":";
  if (u.host) {
    out += "//";
    if (!u.username.empty() || !u.password.empty()) {
      // Credentials are kept as given, so they are written back as given.
      out += u.username;
      if (!u.password.empty()) out += ":" + u.password;
      out += "@";
    }
    out += vn::url::serialise(*u.host);
    if (u.port) out += ":" + std::to_string(*u.port);
    // A path read without its slash ("file:x") is written with one.
    if (!u.rest.empty() && std::string_view("/\\?#").find(u.rest[0]) == std::string_view::npos) out += '/';
  }
  return out + u.rest;
}

bool same_host(const vn::url::Url& a, const vn::url::Url& b) {
  if (a.host.has_value() != b.host.has_value()) return false;
  return !a.host || (a.host->kind == b.host->kind && vn::url::serialise(*a.host) == vn::url::serialise(*b.host));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view in = fuzz::view(data, size);
  if (!fuzz::text(in)) return 0;

  if (const auto first = vn::url::parse(in)) {
    const std::string text = serialise(*first);
    const auto again = vn::url::parse(text);
    fuzz::check(again.has_value());
    fuzz::check(again->scheme == first->scheme && same_host(*first, *again) && again->port == first->port);
    fuzz::check(serialise(*again) == text);
  }

  // The same text as every kind of outside value the policy reads.
  (void)vn::egress::host_of(in);
  (void)vn::egress::validate(in);
  (void)vn::egress::loopback_authority(in);
  (void)vn::egress::parse_entry(in);
  (void)vn::egress::parse_range(in);
  const auto parts = fuzz::split(in);
  std::vector<std::string> rest(parts.begin() + 1, parts.end());
  try {
    (void)vn::egress::decide_public(parts[0], rest);
  } catch (const vn::ValueError&) {
  }
  try {
    (void)vn::egress::ip_in_ranges(parts[0], rest);
  } catch (const vn::ValueError&) {
  }
  try {
    const vn::egress::Rules rules(rest, rest, {});
    (void)rules.decide(parts[0], {});
  } catch (const vn::ValueError&) {
  }
  return 0;
}
