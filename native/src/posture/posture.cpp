// The posture rules: services, unneeded features, open resolver and an
// unfiltered input chain.
#include "posture/posture.hpp"

#include <array>
#include <string_view>

#include "common/white_space.hpp"

namespace vn::posture {
namespace {

// A missing field reads as empty. The view points into the row's string and is valid while the row
// lives.
std::string_view field(const Row& row, std::string_view name) {
  const auto it = row.find(name);
  return it == row.end() ? std::string_view{} : std::string_view(it->second);
}

// Tells a missing field apart from one that is present but empty.
bool has(const Row& row, std::string_view name) { return row.find(name) != row.end(); }

// A flag counts only when it reads exactly "yes" or "true".
bool flag(const Row& row, std::string_view name) {
  const auto v = field(row, name);
  return v == "yes" || v == "true";
}

const std::vector<Row>* menu(const Menus& menus, std::string_view path) {
  const auto it = menus.find(path);
  return it == menus.end() ? nullptr : &it->second;
}

// An enabled service row can give two findings: one for its name and one for its address.
void check_services(const std::vector<Row>& rows, std::vector<Finding>& out) {
  for (const Row& row : rows) {
    if (flag(row, "disabled")) continue;
    const std::string name(field(row, "name"));
    const std::string id(field(row, ".id"));
    if (name == "telnet" || name == "ftp") {
      out.push_back({"cleartext_management", "high", id, name + " is enabled: it sends passwords in the clear",
                     "service_disable"});
    } else if (name == "www" || name == "api") {
      out.push_back({"unneeded_management", "medium", id,
                     name + " is enabled: MikroTik advises disabling it unless it is used", "service_disable"});
    }
    // Applies to every enabled service whatever its name. A missing address and one of only white
    // space both count as open to any address.
    if (!has(row, "address") || trim_space(field(row, "address")).empty()) {
      out.push_back({"management_from_anywhere", "medium", id,
                     name + " accepts connections from any address: restrict it to the management network", ""});
    }
  }
}

struct Feature {
  std::string_view path;
  std::string_view label;
};
// The table's order is the order of these findings.
constexpr std::array<Feature, 3> kFeatures{{
    {"/ip/socks", "SOCKS proxy"},
    {"/ip/upnp", "UPnP"},
    {"/ip/proxy", "web proxy"},
}};

// A rule that drops everything addressed to the router, whatever its source.
bool drops_all_input(const Row& row) {
  // A non-empty value in any of these fields narrows the rule, so it is no longer a drop of all
  // input.
  static constexpr std::array<std::string_view, 6> kNarrowing{
      "connection-state", "protocol", "dst-port", "src-address", "src-address-list", "dst-address"};
  // Only an enabled drop rule in the input chain can qualify.
  if (field(row, "chain") != "input" || field(row, "action") != "drop" || flag(row, "disabled")) return false;
  for (const auto name : kNarrowing)
    if (!field(row, name).empty()) return false;
  return true;
}

}  // namespace

// Rules run in a fixed order: services, features, DNS, then input filtering. No menus at all gives
// no findings.
std::vector<Finding> check(const Menus& menus) {
  std::vector<Finding> out;
  if (menus.empty()) return out;

  if (const auto* services = menu(menus, "/ip/service")) check_services(*services, out);

  for (const auto& feature : kFeatures) {
    const auto* rows = menu(menus, feature.path);
    if (!rows) continue;
    for (const Row& row : *rows) {
      if (!flag(row, "enabled")) continue;
      out.push_back({"unneeded_feature", "medium", std::string(feature.path),
                     "the " + std::string(feature.label) +
                         " is enabled: MikroTik advises turning it off unless it is used",
                     ""});
      // At most one finding per feature menu, even when several rows are enabled; its item is the
      // menu path.
      break;
    }
  }

  // Worked out once and used by both the DNS rule and the filter rule.
  const auto* filter = menu(menus, "/ip/firewall/filter");
  bool input_dropped = false;
  if (filter)
    for (const Row& row : *filter)
      if (drops_all_input(row)) {
        input_dropped = true;
        break;
      }

  if (const auto* dns = menu(menus, "/ip/dns")) {
    bool remote = false;
    for (const Row& row : *dns)
      if (flag(row, "allow-remote-requests")) {
        remote = true;
        break;
      }
    // When no filter menu was read, `input_dropped` stays false, so remote DNS alone is reported.
    if (remote && !input_dropped)
      out.push_back({"open_resolver", "high", "/ip/dns",
                     "DNS answers remote requests and nothing drops traffic to the router: an open resolver for "
                     "amplification attacks",
                     ""});
  }

  // Reported only when the filter menu was read; a reading without it gives no finding here.
  if (filter && !input_dropped)
    out.push_back({"input_not_filtered", "high", "/ip/firewall/filter",
                   "no rule drops traffic addressed to the router itself (the input chain accepts everything)", ""});
  return out;
}

}  // namespace vn::posture
