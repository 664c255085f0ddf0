// The host of an address as the egress check compares it.
#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "url/ip.hpp"
#include "url/url.hpp"

namespace vn::egress {

struct EgressHost {
  std::string text;         // lower case, punycode, no trailing dots or brackets
  std::optional<url::Ip> ip;  // when the host is an address
};

// None when the URL has no host (or nothing is left of it).
std::optional<EgressHost> egress_host(const url::Url& url);

}  // namespace vn::egress
