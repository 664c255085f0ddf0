// The side-by-side walk: an after row is looked for among the next few
// before rows, which covers rows edited in place and a few rows added,
// removed or moved between them.
#include "py/diff_lockstep.hpp"

#include <algorithm>

namespace vn::py {
namespace {

constexpr std::size_t kLookAhead = 8;  // before rows searched for an after row's identity
constexpr std::size_t kPrefetch = 8;   // rows asked for ahead of the walk

bool same_id(const diff::Id& a, const diff::Id& b) noexcept {
  return a.hash == b.hash && a.text.size() == b.text.size() && (a.text.data() == b.text.data() || a.text == b.text);
}

}  // namespace

LockstepComparisons::LockstepComparisons(PlainRows& before, PlainRows& after, TextChecks& checks)
    : before_(before), after_(after), checks_(checks) {
  const std::size_t nb = before.size();
  const std::size_t na = after.size();
  compared_->assign(na, {kNone, false});
  std::size_t next = 0;  // the before row expected next
  for (std::size_t j = 0; j < na; ++j) {
    // The rows lie scattered in memory: ask for later ones early.
    if (j + kPrefetch < na) __builtin_prefetch(after.object(j + kPrefetch));
    if (next + kPrefetch < nb) __builtin_prefetch(before.object(next + kPrefetch));
    const diff::Id& id = after.id(j);
    for (std::size_t i = next; i < std::min(nb, next + kLookAhead); ++i) {
      if (!same_id(before.id(i), id)) continue;
      (*compared_)[j] = {i, same_plain_rows(before.object(i), before.head(i), after.object(j), after.head(j), checks)};
      next = i + 1;
      break;
    }
  }
}

bool LockstepComparisons::same(std::size_t i, std::size_t j) {
  const Compared& c = (*compared_)[j];
  if (c.before == i) return c.same;
  return same_plain_rows(before_.object(i), before_.head(i), after_.object(j), after_.head(j), checks_);
}

}  // namespace vn::py
