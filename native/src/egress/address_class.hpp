// How the egress policy judges one IP address: a refused class (never
// reachable) or private (only for attached systems), else public.
#pragma once
#include <string>

#include "url/ip.hpp"

namespace vn::egress {

struct Judgement {
  const char* refused_class = nullptr;  // the class text, when refused
  bool is_private = false;
};

// IPv4-mapped addresses are judged by their IPv4 address, and so are the
// other IPv6 forms that carry an IPv4 address to a gateway (IPv4-compatible,
// NAT64 and 6to4), so that no wrapper smuggles a private address past the
// policy.
Judgement judge(const url::Ip& ip);

}  // namespace vn::egress
