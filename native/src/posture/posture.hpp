// The RouterOS security posture check: one finding per problem in a reading
// of a device's menus, in a fixed order of rules.
#pragma once
#include <map>
#include <string>
#include <vector>

namespace vn::posture {

// A menu row: field name to field value, as the device gave them.
using Row = std::map<std::string, std::string, std::less<>>;
// Menu path (such as /ip/service) to its rows in the device's order.
using Menus = std::map<std::string, std::vector<Row>, std::less<>>;

struct Finding {
  std::string rule;
  std::string severity;  // "high" or "medium"
  std::string item;      // the row's .id, or the menu path
  std::string says;
  std::string fix;       // "service_disable" or empty

  bool operator==(const Finding&) const = default;
};

std::vector<Finding> check(const Menus& menus);

}  // namespace vn::posture
