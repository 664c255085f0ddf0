// Matching rows by identity, then reporting removals, field changes and
// moves of matched pairs, and additions, in position order.
#include "diff/config_diff.hpp"

#include <algorithm>
#include <map>
#include <unordered_map>

#include "diff/stable_order.hpp"

namespace vn::diff {
namespace {

const std::string_view* find_field(Row row, std::string_view name) {
  const auto it = std::lower_bound(row.begin(), row.end(), name,
                                   [](const Field& f, std::string_view n) { return f.name < n; });
  return it != row.end() && it->name == name ? &it->value : nullptr;
}

// The row's `key` field, else its "name", else "#" and its position.
std::string identity(Row row, std::size_t position, std::string_view key) {
  if (const auto* v = find_field(row, key)) return std::string(*v);
  if (const auto* v = find_field(row, "name")) return std::string(*v);
  return "#" + std::to_string(position);
}

bool ignored(const IgnoreSet& ignore, std::string_view name) {
  return !ignore.empty() && ignore.find(name) != ignore.end();
}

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

// Each row's identity and its occurrence among the rows of the same side
// that share it (0 for the first).
struct Side {
  std::vector<std::string> ids;
  std::vector<std::size_t> occurrence;
  std::unordered_map<std::string_view, std::size_t> count;

  Side(std::span<const Row> rows, std::string_view key) : occurrence(rows.size()) {
    ids.reserve(rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) ids.push_back(identity(rows[i], i, key));
    count.reserve(rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) occurrence[i] = count[ids[i]]++;
  }
  std::size_t occurrences(std::string_view id) const {
    const auto it = count.find(id);
    return it == count.end() ? 0 : it->second;
  }
};

// Before positions by identity and occurrence.
class BeforeLookup {
 public:
  explicit BeforeLookup(const Side& side) {
    first_.reserve(side.ids.size());
    for (std::size_t i = 0; i < side.ids.size(); ++i) {
      if (side.occurrence[i] == 0) first_.emplace(side.ids[i], i);
      else later_.emplace(std::pair<std::string_view, std::size_t>(side.ids[i], side.occurrence[i]), i);
    }
  }
  std::optional<std::size_t> find(std::string_view id, std::size_t occurrence) const {
    if (occurrence == 0) {
      const auto it = first_.find(id);
      if (it != first_.end()) return it->second;
      return std::nullopt;
    }
    const auto it = later_.find({id, occurrence});
    if (it != later_.end()) return it->second;
    return std::nullopt;
  }

 private:
  std::unordered_map<std::string_view, std::size_t> first_;
  std::map<std::pair<std::string_view, std::size_t>, std::size_t> later_;
};

std::vector<FieldChange> every_field(Row row, const IgnoreSet& ignore, bool as_before) {
  std::vector<FieldChange> out;
  for (const Field& f : row) {
    if (ignored(ignore, f.name)) continue;
    if (as_before) out.push_back({f.name, f.value, std::nullopt});
    else out.push_back({f.name, std::nullopt, f.value});
  }
  return out;
}

}  // namespace

std::string_view op_name(Op op) noexcept {
  switch (op) {
    case Op::added: return "added";
    case Op::removed: return "removed";
    case Op::changed: return "changed";
    case Op::moved: break;
  }
  return "moved";
}

std::size_t normalise_row(Field* fields, std::size_t count) {
  const auto by_name = [](const Field& a, const Field& b) { return a.name < b.name; };
  if (std::is_sorted(fields, fields + count, [](const Field& a, const Field& b) { return a.name <= b.name; }))
    return count;
  std::stable_sort(fields, fields + count, by_name);
  // Keep the last of each run of equal names.
  std::size_t kept = 0;
  for (std::size_t i = 0; i < count; ++i) {
    if (i + 1 < count && fields[i + 1].name == fields[i].name) continue;
    fields[kept++] = fields[i];
  }
  return kept;
}

std::vector<Change> config_diff(std::span<const Row> before, std::span<const Row> after, bool ordered,
                                std::string_view key, const IgnoreSet& ignore) {
  const Side old_side(before, key);
  const Side new_side(after, key);
  const BeforeLookup lookup(old_side);

  std::vector<Change> changes;
  for (std::size_t i = 0; i < before.size(); ++i) {
    if (old_side.occurrence[i] < new_side.occurrences(old_side.ids[i])) continue;
    changes.push_back({Op::removed, old_side.ids[i], i, std::nullopt, false, every_field(before[i], ignore, true),
                       before[i]});
  }

  // Matched pairs in after order.
  std::vector<std::size_t> pair_after;
  std::vector<std::size_t> pair_before;
  std::vector<std::size_t> added;
  for (std::size_t j = 0; j < after.size(); ++j) {
    if (const auto i = lookup.find(new_side.ids[j], new_side.occurrence[j])) {
      pair_after.push_back(j);
      pair_before.push_back(*i);
    } else {
      added.push_back(j);
    }
  }
  std::vector<bool> stable;
  if (ordered) stable = stable_run(pair_before);

  for (std::size_t p = 0; p < pair_after.size(); ++p) {
    const std::size_t i = pair_before[p];
    const std::size_t j = pair_after[p];
    auto fields = field_changes(before[i], after[j], ignore);
    const bool moved = ordered && !stable[p];
    if (fields.empty() && !moved) continue;
    const Op op = fields.empty() ? Op::moved : Op::changed;
    changes.push_back({op, new_side.ids[j], i, j, moved, std::move(fields), after[j]});
  }

  for (const std::size_t j : added)
    changes.push_back({Op::added, new_side.ids[j], std::nullopt, j, false, every_field(after[j], ignore, false),
                       after[j]});

  std::stable_sort(changes.begin(), changes.end(), [](const Change& a, const Change& b) {
    const std::size_t pa = a.after_pos ? *a.after_pos : *a.before_pos;
    const std::size_t pb = b.after_pos ? *b.after_pos : *b.before_pos;
    if (pa != pb) return pa < pb;
    return a.op == Op::removed && b.op != Op::removed;
  });
  return changes;
}

}  // namespace vn::diff
