// Reporting the removals, the field changes and moves of matched pairs, and
// the additions, in position order.
#include "diff/config_diff.hpp"

#include <algorithm>

namespace vn::diff {
namespace {

// Binary search, which relies on a Row being sorted by name. Returns a pointer into the row, or
// nullptr when the name is absent.
const std::string_view* find_field(Row row, std::string_view name) {
  const auto it = std::lower_bound(row.begin(), row.end(), name,
                                   [](const Field& f, std::string_view n) { return f.name < n; });
  return it != row.end() && it->name == name ? &it->value : nullptr;
}

bool ignored(const IgnoreSet& ignore, std::string_view name) {
  // The emptiness test skips the set lookup in the usual case where nothing is ignored.
  return !ignore.empty() && ignore.find(name) != ignore.end();
}

}  // namespace

// Merges two name-sorted rows in one pass. For example, before {a=1, b=2} and after {b=3, c=4}
// give a (1, none), then b (2, 3), then c (none, 4). A name present on both sides with an equal
// value gives nothing.
std::vector<FieldChange> field_changes(Row before, Row after, const IgnoreSet& ignore) {
  std::vector<FieldChange> out;
  auto b = before.begin();
  auto a = after.begin();
  while (b != before.end() || a != after.end()) {
    if (a == after.end() || (b != before.end() && b->name < a->name)) {
      if (!ignored(ignore, b->name)) out.push_back({b->name, b->value, std::nullopt});
      ++b;
    } else if (b == before.end() || a->name < b->name) {
      if (!ignored(ignore, a->name)) out.push_back({a->name, std::nullopt, a->value});
      ++a;
    } else {
      if (b->value != a->value && !ignored(ignore, a->name)) out.push_back({a->name, b->value, a->value});
      ++b, ++a;
    }
  }
  return out;
}

std::string identity(Row row, std::size_t position, std::string_view key) {
  if (const auto* v = find_field(row, key)) return std::string(*v);
  if (const auto* v = find_field(row, "name")) return std::string(*v);
  // Rows with neither field get a position-based identity such as "#5". Such rows therefore pair
  // only when their positions match.
  return "#" + std::to_string(position);
}

std::vector<FieldChange> every_field(Row row, const IgnoreSet& ignore, bool as_before) {
  std::vector<FieldChange> out;
  for (const Field& f : row) {
    if (ignored(ignore, f.name)) continue;
    if (as_before) out.push_back({f.name, f.value, std::nullopt});
    else out.push_back({f.name, std::nullopt, f.value});
  }
  return out;
}

std::string_view op_name(Op op) noexcept {
  switch (op) {
    case Op::added: return "added";
    case Op::removed: return "removed";
    case Op::changed: return "changed";
    // moved leaves the switch so that every path returns a name.
    case Op::moved: break;
  }
  return "moved";
}

// The sort must be stable, so the last of equal names in the input ends last in its run. For
// example, b=1 and then b=4 keep b=4.
std::size_t normalise_row(Field* fields, std::size_t count) {
  const auto by_name = [](const Field& a, const Field& b) { return a.name < b.name; };
  if (count <= 32) {
    // Rows are short: a stable insertion sort needs no buffer.
    for (std::size_t i = 1; i < count; ++i) {
      const Field f = fields[i];
      std::size_t j = i;
      for (; j > 0 && f.name < fields[j - 1].name; --j) fields[j] = fields[j - 1];
      fields[j] = f;
    }
  } else {
    std::stable_sort(fields, fields + count, by_name);
  }
  // Keep the last of each run of equal names.
  std::size_t kept = 0;
  for (std::size_t i = 0; i < count; ++i) {
    if (i + 1 < count && fields[i + 1].name == fields[i].name) continue;
    fields[kept++] = fields[i];
  }
  return kept;
}

void sort_changes(std::vector<Change>& changes) {
  std::stable_sort(changes.begin(), changes.end(), [](const Change& a, const Change& b) {
    // Removed rows have only a before position; every other change is placed by its after
    // position.
    const std::size_t pa = a.after_pos ? *a.after_pos : *a.before_pos;
    const std::size_t pb = b.after_pos ? *b.after_pos : *b.before_pos;
    if (pa != pb) return pa < pb;
    // At equal positions a removal sorts first. For example, a row removed at before position 2
    // comes ahead of a row added at after position 2.
    return a.op == Op::removed && b.op != Op::removed;
  });
}

std::vector<Change> config_diff(std::span<const Row> before, std::span<const Row> after, bool ordered,
                                std::string_view key, const IgnoreSet& ignore) {
  std::vector<std::string> old_ids, new_ids;
  for (std::size_t i = 0; i < before.size(); ++i) old_ids.push_back(identity(before[i], i, key));
  for (std::size_t j = 0; j < after.size(); ++j) new_ids.push_back(identity(after[j], j, key));
  // These views point into old_ids and new_ids, which outlive the match_rows call.
  const std::vector<std::string_view> old_views(old_ids.begin(), old_ids.end());
  const std::vector<std::string_view> new_views(new_ids.begin(), new_ids.end());
  const Matching m = match_rows(old_views, new_views, ordered);

  std::vector<Change> changes;
  for (const std::size_t i : m.removed)
    changes.push_back({Op::removed, old_ids[i], i, std::nullopt, false, every_field(before[i], ignore, true), before[i]});
  for (const auto& p : m.pairs) {
    auto fields = field_changes(before[p.before], after[p.after], ignore);
    // Pairs with no field change that did not move are left out. A pair that has field changes is
    // reported as changed and keeps its moved flag.
    if (fields.empty() && !p.moved) continue;
    const Op op = fields.empty() ? Op::moved : Op::changed;
    changes.push_back({op, new_ids[p.after], p.before, p.after, p.moved, std::move(fields), after[p.after]});
  }
  for (const std::size_t j : m.added)
    changes.push_back({Op::added, new_ids[j], std::nullopt, j, false, every_field(after[j], ignore, false), after[j]});
  sort_changes(changes);
  return changes;
}

}  // namespace vn::diff
