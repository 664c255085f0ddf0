// The egress decisions: may the platform connect to an address (attached
// and listed systems), may research read a public page, and the helpers
// that share their reading of addresses.
#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "egress/entries.hpp"
#include "url/ip.hpp"

namespace vn::egress {

struct Verdict {
  bool allowed = false;
  std::string host, reason;
  bool operator==(const Verdict&) const = default;
};

class Rules {
 public:
  // Throws ValueError with the first invalid entry's or range's refusal.
  Rules(const std::vector<std::string>& attached, const std::vector<std::string>& listed,
        const std::vector<std::string>& ranges);

  // Throws ValueError when a resolved text is not an IP address.
  Verdict decide(std::string_view address, const std::vector<std::string>& resolved) const;

 private:
  static bool any_matches(const std::vector<Entry>& entries, std::string_view a, std::string_view b);
  std::vector<Entry> attached_, listed_;
  std::vector<Range> ranges_;
};

Verdict decide_public(std::string_view address, const std::vector<std::string>& resolved);
std::optional<std::string> validate(std::string_view entry);
std::optional<std::string> host_of(std::string_view address);
// Throws ValueError for a bad address or range.
bool ip_in_ranges(std::string_view ip, const std::vector<std::string>& ranges);
bool loopback_authority(std::string_view authority);

}  // namespace vn::egress
