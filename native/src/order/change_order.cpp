// Kahn's method taking the lowest declaration index first; a loop is
// reported by walking first waits among the changes left unplaced.
#include "order/change_order.hpp"

#include <functional>
#include <queue>
#include <string_view>
#include <unordered_map>

#include "common/error.hpp"

namespace vn::order {
namespace {

constexpr std::string_view kArrow = " \xE2\x86\x92 ";  // " → "

// Starts at the lowest unplaced change and follows each change's first unplaced wait until a
// change comes round again; the stretch of the path from that change's first visit is the loop.
// Example: with a waiting for b, b for c and c for b, the path is a, b, c, then b repeats at index
// 1, so the message names b, c and b again.
[[noreturn]] void refuse_loop(const std::vector<std::string>& names,
                              const std::vector<std::vector<std::size_t>>& waits,
                              const std::vector<bool>& placed) {
  std::size_t current = 0;
  while (placed[current]) ++current;
  std::vector<std::size_t> path;
  std::vector<std::size_t> on_path(names.size(), SIZE_MAX);  // index in path
  // Each step adds a new change, so the walk ends within n steps.
  while (on_path[current] == SIZE_MAX) {
    on_path[current] = path.size();
    path.push_back(current);
    std::size_t next = SIZE_MAX;
    for (const std::size_t w : waits[current])
      if (!placed[w]) {
        next = w;
        break;
      }
    // Every unplaced change still waits for an unplaced one.
    if (next == SIZE_MAX) throw InternalFault("an unplaced change waits for nothing unplaced");
    current = next;
  }
  std::string message = "these changes wait for each other: ";
  for (std::size_t i = on_path[current]; i < path.size(); ++i) {
    message += names[path[i]];
    message += kArrow;
  }
  message += names[current];
  throw ValueError(message);
}

}  // namespace

std::vector<std::string> change_order(const std::vector<std::string>& names,
                                      const std::vector<std::vector<std::string>>& after) {
  // One list of waits per change, matched by position.
  if (after.size() != names.size()) throw ValueError("one list of waits for each change");
  const std::size_t n = names.size();

  std::unordered_map<std::string_view, std::size_t> index;
  index.reserve(n);
  for (std::size_t i = 0; i < n; ++i)
    if (!index.emplace(names[i], i).second) throw ValueError(names[i] + " is named twice");

  // waits[i]: the distinct changes i waits for, in its list's order.
  std::vector<std::vector<std::size_t>> waits(n);
  std::vector<std::vector<std::size_t>> dependants(n);
  std::vector<std::size_t> unmet(n, 0);
  // Rows are filled in increasing i, so a target's entry equals i only if i's own list already
  // named it. Example: after[2] = {x, x} leaves unmet[2] at 1.
  std::vector<std::size_t> last_waiter(n, SIZE_MAX);  // a repeat within one list counts once
  for (std::size_t i = 0; i < n; ++i) {
    for (const auto& w : after[i]) {
      const auto found = index.find(w);
      if (found == index.end())
        throw ValueError(names[i] + " waits for " + w + ", which is not among the changes");
      const std::size_t target = found->second;
      if (last_waiter[target] == i) continue;
      last_waiter[target] = i;
      waits[i].push_back(target);
      dependants[target].push_back(i);
      // A change that waits for itself never reaches zero here and is reported as a loop of one.
      ++unmet[i];
    }
  }

  // A min-heap, so of the changes ready at once the lowest declaration index is placed first.
  std::priority_queue<std::size_t, std::vector<std::size_t>, std::greater<>> ready;
  for (std::size_t i = 0; i < n; ++i)
    if (unmet[i] == 0) ready.push(i);
  std::vector<std::string> result;
  result.reserve(n);
  std::vector<bool> placed(n, false);
  while (!ready.empty()) {
    const std::size_t i = ready.top();
    ready.pop();
    placed[i] = true;
    result.push_back(names[i]);
    for (const std::size_t d : dependants[i])
      if (--unmet[d] == 0) ready.push(d);
  }
  // A change left unplaced still has an unmet wait on another unplaced change, so the waits among
  // them must close a loop.
  if (result.size() != n) refuse_loop(names, waits, placed);
  return result;
}

}  // namespace vn::order
