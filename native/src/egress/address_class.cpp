// The refused classes and private ranges, and the IPv4 addresses that
// IPv6 wrappers carry.
#include "egress/address_class.hpp"

#include <vector>

namespace vn::egress {
namespace {

bool in_v4(uint32_t a, uint32_t net, int bits) { return bits == 0 || (a >> (32 - bits)) == (net >> (32 - bits)); }

Judgement judge_v4(uint32_t a) {
  if ((a >> 24) == 0) return {"an unspecified address", false};
  if (a == 0xFFFFFFFF || in_v4(a, 0xE0000000, 4)) return {"a broadcast or multicast address", false};
  if (in_v4(a, 0xA9FE0000, 16)) return {"a link-local address (where clouds serve instance metadata)", false};
  const bool is_private = in_v4(a, 0x0A000000, 8) || in_v4(a, 0x7F000000, 8) || in_v4(a, 0xAC100000, 12) ||
                          in_v4(a, 0xC0A80000, 16) || in_v4(a, 0x64400000, 10) ||
                          // Benchmarking and reserved space: never the public Internet.
                          in_v4(a, 0xC6120000, 15) || in_v4(a, 0xF0000000, 4);
  return {nullptr, is_private};
}

uint32_t bytes_v4(const url::Ip& ip, int b0, int b1, int b2, int b3) {
  return static_cast<uint32_t>(ip.byte(b0)) << 24 | static_cast<uint32_t>(ip.byte(b1)) << 16 |
         static_cast<uint32_t>(ip.byte(b2)) << 8 | ip.byte(b3);
}

// The worst of several judgements: refused, then private, then public.
Judgement worst(const std::vector<Judgement>& all) {
  Judgement out;
  for (const auto& j : all) {
    if (j.refused_class) return j;
    out.is_private = out.is_private || j.is_private;
  }
  return out;
}

}  // namespace

Judgement judge(const url::Ip& ip) {
  if (!ip.v6) return judge_v4(ip.v4);
  const auto& p = ip.pieces;
  if (const auto v4 = url::mapped_v4(p)) return judge_v4(*v4);
  const bool upper_zero = p[0] == 0 && p[1] == 0 && p[2] == 0 && p[3] == 0 && p[4] == 0 && p[5] == 0;
  if (upper_zero && p[6] == 0 && p[7] == 0) return {"an unspecified address", false};
  if (upper_zero && p[6] == 0 && p[7] == 1) return {nullptr, true};
  if ((p[0] >> 8) == 0xFF) return {"a multicast address", false};
  if ((p[0] & 0xFFC0) == 0xFE80) return {"a link-local address", false};
  // Unique-local fc00::/7 and the retired site-local fec0::/10.
  if ((p[0] & 0xFE00) == 0xFC00 || (p[0] & 0xFFC0) == 0xFEC0) return {nullptr, true};
  // IPv4-compatible ::a.b.c.d, and NAT64's well-known prefix 64:ff9b::/96.
  if (upper_zero || (p[0] == 0x64 && p[1] == 0xFF9B && p[2] == 0 && p[3] == 0 && p[4] == 0 && p[5] == 0)) {
    return judge_v4(bytes_v4(ip, 12, 13, 14, 15));
  }
  // 6to4: 2002:a.b.c.d::/48.
  if (p[0] == 0x2002) return judge_v4(bytes_v4(ip, 2, 3, 4, 5));
  // NAT64's local-use prefix 64:ff9b:1::/48 may carry the IPv4 address at
  // any of RFC 6052's positions for prefixes /48 to /96: judge by the worst.
  if (p[0] == 0x64 && p[1] == 0xFF9B && p[2] == 1) {
    return worst({judge_v4(bytes_v4(ip, 6, 7, 9, 10)), judge_v4(bytes_v4(ip, 7, 9, 10, 11)),
                  judge_v4(bytes_v4(ip, 9, 10, 11, 12)), judge_v4(bytes_v4(ip, 12, 13, 14, 15))});
  }
  return {};
}

}  // namespace vn::egress
