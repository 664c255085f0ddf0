// Matching rows by identity, then reporting removals, field changes and
// moves of matched pairs, and additions, in position order.
#include "diff/config_diff.hpp"

#include <algorithm>
#include <map>
#include <cstdint>
#include <cstring>

#include "diff/stable_order.hpp"

namespace vn::diff {
namespace {

const std::string_view* find_field(Row row, std::string_view name) {
  const auto it = std::lower_bound(row.begin(), row.end(), name,
                                   [](const Field& f, std::string_view n) { return f.name < n; });
  return it != row.end() && it->name == name ? &it->value : nullptr;
}

bool ignored(const IgnoreSet& ignore, std::string_view name) {
  return !ignore.empty() && ignore.find(name) != ignore.end();
}

}  // namespace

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

namespace {

// Identities are short texts: mixing eight bytes at a time is cheaper than
// std::hash and spreads them well enough for linear probing.
std::size_t hash_id(std::string_view s) noexcept {
  std::uint64_t h = 0x9E3779B97F4A7C15ull ^ s.size();
  const char* p = s.data();
  std::size_t n = s.size();
  for (; n >= 8; p += 8, n -= 8) {
    std::uint64_t w;
    std::memcpy(&w, p, 8);
    h = (h ^ w) * 0xBF58476D1CE4E5B9ull;
    h ^= h >> 31;
  }
  std::uint64_t tail = 0;
  for (std::size_t i = 0; i < n; ++i) tail |= std::uint64_t(static_cast<unsigned char>(p[i])) << (8 * i);
  h = (h ^ tail) * 0x94D049BB133111EBull;
  h ^= h >> 29;
  h *= 0xBF58476D1CE4E5B9ull;
  return static_cast<std::size_t>(h ^ (h >> 32));
}

// Identities of both readings in one open-addressing table: how often each
// occurs on either side and where it first occurs before. Rows that share
// an identity are rare, so their later before positions sit in a map.
class IdTable {
 public:
  // Kept small (24 bytes), as the table is the largest memory the call touches.
  struct Entry {
    const char* id = nullptr;
    std::uint32_t id_size = 0;
    std::uint32_t before_count = 0;
    std::uint32_t after_count = 0;
    std::uint32_t first_before = 0;
    bool used() const noexcept { return id != nullptr; }
    std::string_view view() const noexcept { return {id, id_size}; }
  };

  // At most `expected` identities: a load of two thirds at worst.
  explicit IdTable(std::size_t expected) : slots_(scratch()) {
    std::size_t capacity = 16;
    while (capacity < expected + expected / 2) capacity *= 2;
    slots_.assign(capacity, Entry{});
  }
  ~IdTable() {
    // A large table is let go; a usual one stays for the next call.
    if (slots_.capacity() > kKept) std::vector<Entry>().swap(slots_);
  }
  IdTable(const IdTable&) = delete;
  IdTable& operator=(const IdTable&) = delete;

  Entry& at(std::string_view id) {
    static const char kEmptyText = 0;  // marks a used slot whose identity is ""
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t i = hash_id(id) & mask;; i = (i + 1) & mask) {
      Entry& e = slots_[i];
      if (!e.used()) {
        e.id = id.empty() ? &kEmptyText : id.data();
        e.id_size = static_cast<std::uint32_t>(id.size());
        return e;
      }
      if (e.view() == id) return e;
    }
  }

  std::map<std::pair<std::string_view, std::size_t>, std::size_t> later_before;

 private:
  // The slots are reused by the thread's next call: a fresh allocation this
  // large is mapped anew each time, a page fault for every page touched.
  static std::vector<Entry>& scratch() {
    thread_local std::vector<Entry> slots;
    return slots;
  }
  static constexpr std::size_t kKept = std::size_t{1} << 17;  // 3 MB
  std::vector<Entry>& slots_;
};

}  // namespace

std::string identity(Row row, std::size_t position, std::string_view key) {
  if (const auto* v = find_field(row, key)) return std::string(*v);
  if (const auto* v = find_field(row, "name")) return std::string(*v);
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
    case Op::moved: break;
  }
  return "moved";
}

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

Matching match_rows(std::span<const std::string_view> before_ids, std::span<const std::string_view> after_ids,
                    bool ordered) {
  IdTable table(before_ids.size() + after_ids.size());
  std::vector<IdTable::Entry*> before_entry(before_ids.size());
  std::vector<std::size_t> before_occurrence(before_ids.size());
  for (std::size_t i = 0; i < before_ids.size(); ++i) {
    IdTable::Entry& e = table.at(before_ids[i]);
    before_entry[i] = &e;
    before_occurrence[i] = e.before_count++;
    if (before_occurrence[i] == 0) e.first_before = i;
    else table.later_before.emplace(std::pair(before_ids[i], before_occurrence[i]), i);
  }
  std::vector<IdTable::Entry*> after_entry(after_ids.size());
  std::vector<std::size_t> after_occurrence(after_ids.size());
  for (std::size_t j = 0; j < after_ids.size(); ++j) {
    IdTable::Entry& e = table.at(after_ids[j]);
    after_entry[j] = &e;
    after_occurrence[j] = e.after_count++;
  }

  Matching m;
  m.pairs.reserve(std::min(before_ids.size(), after_ids.size()));
  for (std::size_t i = 0; i < before_ids.size(); ++i)
    if (before_occurrence[i] >= before_entry[i]->after_count) m.removed.push_back(i);
  std::vector<std::size_t> before_positions;
  before_positions.reserve(after_ids.size());
  for (std::size_t j = 0; j < after_ids.size(); ++j) {
    const IdTable::Entry& e = *after_entry[j];
    const std::size_t k = after_occurrence[j];
    if (k >= e.before_count) {
      m.added.push_back(j);
      continue;
    }
    const std::size_t i = k == 0 ? e.first_before : table.later_before.at(std::pair(after_ids[j], k));
    m.pairs.push_back({i, j, false});
    before_positions.push_back(i);
  }
  if (ordered) {
    const auto stable = stable_run(before_positions);
    for (std::size_t p = 0; p < m.pairs.size(); ++p) m.pairs[p].moved = !stable[p];
  }
  return m;
}

void sort_changes(std::vector<Change>& changes) {
  std::stable_sort(changes.begin(), changes.end(), [](const Change& a, const Change& b) {
    const std::size_t pa = a.after_pos ? *a.after_pos : *a.before_pos;
    const std::size_t pb = b.after_pos ? *b.after_pos : *b.before_pos;
    if (pa != pb) return pa < pb;
    return a.op == Op::removed && b.op != Op::removed;
  });
}

std::vector<Change> config_diff(std::span<const Row> before, std::span<const Row> after, bool ordered,
                                std::string_view key, const IgnoreSet& ignore) {
  std::vector<std::string> old_ids, new_ids;
  for (std::size_t i = 0; i < before.size(); ++i) old_ids.push_back(identity(before[i], i, key));
  for (std::size_t j = 0; j < after.size(); ++j) new_ids.push_back(identity(after[j], j, key));
  const std::vector<std::string_view> old_views(old_ids.begin(), old_ids.end());
  const std::vector<std::string_view> new_views(new_ids.begin(), new_ids.end());
  const Matching m = match_rows(old_views, new_views, ordered);

  std::vector<Change> changes;
  for (const std::size_t i : m.removed)
    changes.push_back({Op::removed, old_ids[i], i, std::nullopt, false, every_field(before[i], ignore, true), before[i]});
  for (const auto& p : m.pairs) {
    auto fields = field_changes(before[p.before], after[p.after], ignore);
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
