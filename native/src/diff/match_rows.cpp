// Pairing the rows of two readings by identity: the k-th row of an identity
// after with its k-th row before; the rest are removed or added.
#include <algorithm>
#include <cstdint>
#include <map>
#include <utility>

#include "common/error.hpp"
#include "common/scratch.hpp"
#include "diff/config_diff.hpp"
#include "diff/stable_order.hpp"

namespace vn::diff {

namespace {

// The identities of the before reading, in an open-addressing table of
// small slots over a dense list of records.
class IdTable {
 public:
  struct Record {
    Id id;
    std::uint32_t before_count = 0;
    std::uint32_t after_count = 0;
    std::uint32_t first_before = 0;
  };
  static constexpr std::uint32_t kNone = UINT32_MAX;

  // At most `expected` identities: a load of two thirds at worst.
  explicit IdTable(std::size_t expected) {
    std::size_t capacity = 16;
    while (capacity < expected + expected / 2) capacity *= 2;
    slots_->assign(capacity, Slot{});
    records_->reserve(expected);
  }

  // The record of `id`, made if new.
  std::uint32_t insert(const Id& id) {
    Slot* s = probe(id);
    if (s->record == 0) {
      *s = {tag(id), static_cast<std::uint32_t>(records_->size() + 1)};
      records_->push_back({id});
    }
    return s->record - 1;
  }
  std::uint32_t find(const Id& id) {
    const Slot* s = probe(id);
    return s->record == 0 ? kNone : s->record - 1;
  }
  Record& operator[](std::uint32_t r) noexcept { return (*records_)[r]; }

 private:
  struct Slot {
    std::uint32_t tag = 0;
    std::uint32_t record = 0;  // index + 1; 0 when free
  };
  static std::uint32_t tag(const Id& id) noexcept { return static_cast<std::uint32_t>(id.hash >> 32); }

  // The slot holding `id`, or the free slot where it belongs.
  Slot* probe(const Id& id) {
    const std::size_t mask = slots_->size() - 1;
    const std::uint32_t t = tag(id);
    Slot* slots = slots_->data();
    for (std::size_t i = id.hash & mask;; i = (i + 1) & mask) {
      Slot& s = slots[i];
      if (s.record == 0) return &s;
      if (s.tag != t) continue;
      const Id& other = (*records_)[s.record - 1].id;
      if (other.hash == id.hash && other.text.size() == id.text.size() &&
          (other.text.data() == id.text.data() || other.text == id.text))
        return &s;
    }
  }

  Scratch<Slot> slots_;
  Scratch<Record> records_;
};

}  // namespace

Matching match_rows(std::span<const Id> before, std::span<const Id> after, bool ordered) {
  // Positions and counts are kept in 32 bits; no list holds that many rows.
  if (before.size() >= IdTable::kNone || after.size() >= IdTable::kNone)
    throw InternalFault("too many rows to compare");
  IdTable table(before.size());
  struct Occurrence {
    std::uint32_t record;
    std::uint32_t index;  // how many rows before it share its identity
  };
  Scratch<Occurrence> occurrences;
  occurrences->reserve(before.size());
  // Rows that share an identity are rare: their later positions sit in a map.
  std::map<std::pair<std::uint32_t, std::uint32_t>, std::size_t> later_before;
  for (std::size_t i = 0; i < before.size(); ++i) {
    const std::uint32_t r = table.insert(before[i]);
    IdTable::Record& rec = table[r];
    const std::uint32_t k = rec.before_count++;
    if (k == 0) rec.first_before = static_cast<std::uint32_t>(i);
    else later_before.emplace(std::pair(r, k), i);
    occurrences->push_back({r, k});
  }

  Matching m;
  m.pairs.reserve(std::min(before.size(), after.size()));
  Scratch<std::size_t> before_positions;
  before_positions->reserve(after.size());
  for (std::size_t j = 0; j < after.size(); ++j) {
    const std::uint32_t r = table.find(after[j]);
    if (r == IdTable::kNone) {
      m.added.push_back(j);
      continue;
    }
    IdTable::Record& rec = table[r];
    const std::uint32_t k = rec.after_count++;
    if (k >= rec.before_count) {
      m.added.push_back(j);
      continue;
    }
    const std::size_t i = k == 0 ? rec.first_before : later_before.at(std::pair(r, k));
    m.pairs.push_back({i, j, false});
    before_positions->push_back(i);
  }
  for (std::size_t i = 0; i < before.size(); ++i) {
    const Occurrence& o = (*occurrences)[i];
    if (o.index >= table[o.record].after_count) m.removed.push_back(i);
  }
  if (ordered) {
    const auto stable = stable_run(*before_positions);
    for (std::size_t p = 0; p < m.pairs.size(); ++p) m.pairs[p].moved = !stable[p];
  }
  return m;
}

Matching match_rows(std::span<const std::string_view> before_ids, std::span<const std::string_view> after_ids,
                    bool ordered) {
  const auto with_hashes = [](std::span<const std::string_view> texts) {
    std::vector<Id> ids;
    ids.reserve(texts.size());
    for (const std::string_view t : texts) ids.push_back({t, id_hash(t)});
    return ids;
  };
  return match_rows(with_hashes(before_ids), with_hashes(after_ids), ordered);
}

}  // namespace vn::diff
