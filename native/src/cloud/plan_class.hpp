// Sorting an OpenTofu plan into a risk and a reversibility class from the
// resource changes it lists.
#pragma once
#include <string>
#include <vector>

namespace vn::cloud {

struct Change {
  std::string address;
  std::vector<std::string> actions;
};

struct PlanClass {
  std::string risk;           // "critical", "medium" or "low"
  std::string reversibility;  // "R3", "R2" or "R1"
  std::string reason;
};

// Throws ValueError for a change whose actions are empty or unknown.
PlanClass classify(const std::vector<Change>& changes);

}  // namespace vn::cloud
