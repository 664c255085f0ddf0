// What changed in one device menu between two readings: rows added,
// removed, changed and, in menus whose order matters, moved.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vn::diff {

struct Field {
  std::string_view name;
  std::string_view value;
};
// A row's fields sorted by name (byte order), each name once.
using Row = std::span<const Field>;

enum class Op { added, removed, changed, moved };
std::string_view op_name(Op op) noexcept;

struct FieldChange {
  std::string_view field;
  std::optional<std::string_view> before;  // absent on that side
  std::optional<std::string_view> after;
};

struct Change {
  Op op;
  std::string id;
  std::optional<std::size_t> before_pos;
  std::optional<std::size_t> after_pos;
  bool moved = false;
  std::vector<FieldChange> fields;
  Row record;  // the before row for "removed", the after row otherwise
};

using IgnoreSet = std::set<std::string, std::less<>>;

// Rows that share an identity on one side are paired by occurrence: the
// first with the first, the second with the second.
std::vector<Change> config_diff(std::span<const Row> before, std::span<const Row> after, bool ordered,
                                std::string_view key, const IgnoreSet& ignore);

// The steps of config_diff, for callers that read rows only when needed.

// The row's `key` field, else its "name", else "#" and its position.
std::string identity(Row row, std::size_t position, std::string_view key);

// An identity with its hash, taken where the text is at hand anyway.
struct Id {
  std::string_view text;
  std::uint64_t hash;
};
// Identities are short texts: mixing eight bytes at a time is cheaper than
// std::hash and spreads them well enough for linear probing.
inline std::uint64_t id_hash(std::string_view text) noexcept {
  const auto load = [](const char* p, auto word) {
    std::memcpy(&word, p, sizeof word);
    return static_cast<std::uint64_t>(word);
  };
  const char* p = text.data();
  std::size_t n = text.size();
  std::uint64_t h = 0x9E3779B97F4A7C15ull ^ n;
  for (; n >= 8; p += 8, n -= 8) {
    h = (h ^ load(p, std::uint64_t{})) * 0xBF58476D1CE4E5B9ull;
    h ^= h >> 31;
  }
  // The last bytes, by two loads that may overlap (the length is mixed in).
  std::uint64_t tail = 0;
  if (n >= 4) {
    tail = load(p, std::uint32_t{}) | load(p + n - 4, std::uint32_t{}) << 32;
  } else if (n > 0) {
    const auto byte = [&](std::size_t i) { return std::uint64_t{static_cast<unsigned char>(p[i])}; };
    tail = byte(0) | byte(n / 2) << 8 | byte(n - 1) << 16;
  }
  h = (h ^ tail) * 0x94D049BB133111EBull;
  h ^= h >> 29;
  h *= 0xBF58476D1CE4E5B9ull;
  return h ^ (h >> 32);
}

struct Matching {
  std::vector<std::size_t> removed;  // before positions
  struct Pair {
    std::size_t before;
    std::size_t after;
    bool moved;  // left the stable order (ordered menus only)
  };
  std::vector<Pair> pairs;         // in after order
  std::vector<std::size_t> added;  // after positions
};
Matching match_rows(std::span<const Id> before, std::span<const Id> after, bool ordered);
Matching match_rows(std::span<const std::string_view> before_ids, std::span<const std::string_view> after_ids,
                    bool ordered);

// One entry per differing, not ignored field, in name order.
std::vector<FieldChange> field_changes(Row before, Row after, const IgnoreSet& ignore);
// Every not ignored field, on the before or the after side.
std::vector<FieldChange> every_field(Row row, const IgnoreSet& ignore, bool as_before);
// Position order; at one position a removal first.
void sort_changes(std::vector<Change>& changes);

// Sorts a row's fields by name; where a name repeats, the last one stays.
std::size_t normalise_row(Field* fields, std::size_t count);

}  // namespace vn::diff
