// What administrators type into the egress policy: host entries (exact or
// "*.domain") and network ranges, with their parsers and matching.
#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "url/ip.hpp"

namespace vn::egress {

struct Entry {
  std::string text;  // exact host or address; a wildcard's suffix
  bool wildcard = false;
  bool matches(std::string_view host) const noexcept;
};

struct Range {
  url::Ip address;  // kept as written, not masked
  int prefix = 0;
  bool contains(const url::Ip& ip) const noexcept;
};

// Each returns the parsed value or the refusal text.
std::variant<Entry, std::string> parse_entry(std::string_view entry);
std::variant<Range, std::string> parse_range(std::string_view entry);

// Whether an address lies in any range: IPv4 addresses (and IPv4-mapped
// ones) against IPv4 ranges, other IPv6 addresses against IPv6 ranges.
bool in_ranges(const url::Ip& ip, const std::vector<Range>& ranges) noexcept;

// Unicode white space trimmed from both ends.
std::string_view trim(std::string_view s);

}  // namespace vn::egress
