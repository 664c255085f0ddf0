// What changed in one device menu between two readings: rows added,
// removed, changed and, in menus whose order matters, moved.
#pragma once
#include <cstddef>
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

// Sorts a row's fields by name; where a name repeats, the last one stays.
std::size_t normalise_row(Field* fields, std::size_t count);

}  // namespace vn::diff
