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

constexpr std::uint32_t kNone = UINT32_MAX;

// The identities of the before reading, each by the position of its first
// row, in an open-addressing table of small slots.
class FirstRows {
 public:
  // A load of a half at worst: linear probing slows down fast above that.
  explicit FirstRows(std::span<const Id> before) : before_(before) {
    std::size_t capacity = 16;
    while (capacity < 2 * before.size()) capacity *= 2;
    slots_->assign(capacity, Slot{});
  }

  // The first row before with `id`, made `row` if there is none yet.
  std::uint32_t insert(const Id& id, std::uint32_t row) {
    Slot& s = probe(id);
    if (s.first == 0) s = {tag(id), row + 1};
    return s.first - 1;
  }
  // The first row before with `id`, or kNone.
  std::uint32_t find(const Id& id) { return probe(id).first - 1; }

 private:
  struct Slot {
    std::uint32_t tag = 0;
    std::uint32_t first = 0;  // position + 1; 0 when free
  };
  static std::uint32_t tag(const Id& id) noexcept { return static_cast<std::uint32_t>(id.hash >> 32); }

  // The slot holding `id`, or the free slot where it belongs.
  Slot& probe(const Id& id) {
    const std::size_t mask = slots_->size() - 1;
    const std::uint32_t t = tag(id);
    Slot* slots = slots_->data();
    for (std::size_t i = id.hash & mask;; i = (i + 1) & mask) {
      Slot& s = slots[i];
      if (s.first == 0) return s;
      if (s.tag != t) continue;
      const Id& other = before_[s.first - 1];
      if (other.hash == id.hash && other.text.size() == id.text.size() &&
          (other.text.data() == id.text.data() || other.text == id.text))
        return s;
    }
  }

  std::span<const Id> before_;
  Scratch<Slot> slots_;
};

}  // namespace

Matching match_rows(std::span<const Id> before, std::span<const Id> after, bool ordered) {
  // Positions and counts are kept in 32 bits; no list holds that many rows.
  if (before.size() >= kNone || after.size() >= kNone) throw InternalFault("too many rows to compare");
  FirstRows table(before);
  // How many rows share an identity, on each side, kept at its first row before.
  struct Counts {
    std::uint32_t before = 0;
    std::uint32_t after = 0;
  };
  Scratch<Counts> counts;
  counts->resize(before.size());
  struct Occurrence {
    std::uint32_t first;  // the identity's first row before
    std::uint32_t index;  // how many rows before this one share it
  };
  Scratch<Occurrence> occurrences;
  occurrences->reserve(before.size());
  // Rows that share an identity are rare: their later positions sit in a map.
  std::map<std::pair<std::uint32_t, std::uint32_t>, std::size_t> later_before;
  for (std::size_t i = 0; i < before.size(); ++i) {
    const std::uint32_t first = table.insert(before[i], static_cast<std::uint32_t>(i));
    const std::uint32_t k = (*counts)[first].before++;
    if (k > 0) later_before.emplace(std::pair(first, k), i);
    occurrences->push_back({first, k});
  }

  Matching m;
  m.pairs.reserve(std::min(before.size(), after.size()));
  Scratch<std::size_t> before_positions;
  before_positions->reserve(after.size());
  for (std::size_t j = 0; j < after.size(); ++j) {
    const std::uint32_t first = table.find(after[j]);
    if (first == kNone) {
      m.added.push_back(j);
      continue;
    }
    Counts& c = (*counts)[first];
    const std::uint32_t k = c.after++;
    if (k >= c.before) {
      m.added.push_back(j);
      continue;
    }
    const std::size_t i = k == 0 ? first : later_before.at(std::pair(first, k));
    m.pairs.push_back({i, j, false});
    before_positions->push_back(i);
  }
  for (std::size_t i = 0; i < before.size(); ++i) {
    const Occurrence& o = (*occurrences)[i];
    if (o.index >= (*counts)[o.first].after) m.removed.push_back(i);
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
