// The URL Standard's host parser: domains through UTS #46 (ICU), IPv4 in
// all its historic spellings, IPv6, and opaque hosts of other schemes.
#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vn::url {

struct Host {
  enum class Kind { domain, ipv4, ipv6, opaque, empty } kind = Kind::empty;
  std::string text;  // domain: ASCII; opaque: percent-encoded
  uint32_t v4 = 0;
  std::array<uint16_t, 8> v6{};
};

// The host parser; `opaque` for schemes that are not special.
std::optional<Host> parse_host(std::u32string_view input, bool opaque);

// UTS #46 ToASCII as the URL Standard's "domain to ASCII" runs it (not
// strict); none on failure.
std::optional<std::string> domain_to_ascii(std::string_view domain);

// The host as the URL Standard serialises it.
std::string serialise(const Host& host);

}  // namespace vn::url
