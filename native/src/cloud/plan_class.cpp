// The plan classes: any delete is critical, six or more changes medium,
// everything else low.
#include "cloud/plan_class.hpp"

#include <algorithm>
#include <array>
#include <string_view>

#include "common/display_quote.hpp"
#include "common/error.hpp"

namespace vn::cloud {
namespace {

bool known(std::string_view action) {
  static constexpr std::array<std::string_view, 5> kKnown{"read", "no-op", "create", "update", "delete"};
  return std::find(kKnown.begin(), kKnown.end(), action) != kKnown.end();
}

// Builds a message such as `x.y: actions ["move"] are not ones this check knows`, each action
// quoted by display_quote and separated by ", ".
[[noreturn]] void refuse(const Change& change) {
  std::string message = change.address + ": actions [";
  for (std::size_t i = 0; i < change.actions.size(); ++i) {
    if (i) message += ", ";
    message += display_quote(change.actions[i]);
  }
  message += "] are not ones this check knows";
  throw ValueError(message);
}

bool deletes(const Change& change) {
  return std::find(change.actions.begin(), change.actions.end(), "delete") != change.actions.end();
}

}  // namespace

PlanClass classify(const std::vector<Change>& changes) {
  // Every change is checked before any class is chosen, so an unknown action anywhere throws even
  // where a delete would have made the plan critical; an empty action list is refused too.
  for (const auto& change : changes)
    if (change.actions.empty() || !std::all_of(change.actions.begin(), change.actions.end(), known)) refuse(change);

  std::string destroyed;
  bool any_delete = false;
  for (const auto& change : changes) {
    // A change counts when "delete" appears anywhere in its actions, so ["delete", "create"]
    // counts as well.
    if (!deletes(change)) continue;
    if (any_delete) destroyed += ", ";
    destroyed += change.address;
    any_delete = true;
  }
  // The deleting addresses are joined with ", " in input order.
  if (any_delete) return {"critical", "R3", "destroys or replaces " + destroyed + ": no undo"};
  const std::string n = std::to_string(changes.size());
  // The count covers every entry, read and no-op ones included: six no-op changes give medium, and
  // an empty list gives low with "0 resource(s)".
  if (changes.size() >= 6) return {"medium", "R2", n + " resources change"};
  return {"low", "R1", n + " resource(s) created or changed in place, undone by the previous form"};
}

}  // namespace vn::cloud
