// Fuzz target: configuration rows for the diff, two readings of one menu
// read from the input. A reading compared with itself gives no change, and
// no position of either reading is named by two changes.
#include <set>

#include "diff/config_diff.hpp"
#include "fuzz_input.hpp"

namespace {

// Rows are lines, fields "name=value" separated by 0x1f.
struct Reading {
  std::vector<std::vector<vn::diff::Field>> fields;
  std::vector<vn::diff::Row> rows;
};

Reading read(std::string_view text) {
  Reading r;
  if (text.empty()) return r;
  for (const auto line : fuzz::split(text, '\n')) {
    auto& row = r.fields.emplace_back();
    for (const auto item : fuzz::split(line)) {
      const auto eq = item.find('=');
      row.push_back({item.substr(0, eq), eq == std::string_view::npos ? "" : item.substr(eq + 1)});
    }
    row.resize(vn::diff::normalise_row(row.data(), row.size()));
  }
  for (const auto& row : r.fields) r.rows.emplace_back(row);
  return r;
}

void positions_once(const std::vector<vn::diff::Change>& changes) {
  std::set<std::size_t> before, after;
  for (const auto& c : changes) {
    if (c.before_pos) fuzz::check(before.insert(*c.before_pos).second);
    if (c.after_pos) fuzz::check(after.insert(*c.after_pos).second);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const std::string_view in = fuzz::view(data + 1, size - 1);
  const bool ordered = data[0] & 1;
  const std::string_view key = data[0] & 2 ? "name" : ".id";
  vn::diff::IgnoreSet ignore;
  if (data[0] & 4) ignore.insert("comment");
  const auto sides = fuzz::split(in, '\x1e');
  const Reading before = read(sides[0]);
  const Reading after = read(sides.size() > 1 ? sides[1] : std::string_view());

  fuzz::check(vn::diff::config_diff(before.rows, before.rows, ordered, key, ignore).empty());
  const auto changes = vn::diff::config_diff(before.rows, after.rows, ordered, key, ignore);
  positions_once(changes);
  for (const auto& c : changes) {
    fuzz::check(!c.before_pos || *c.before_pos < before.rows.size());
    fuzz::check(!c.after_pos || *c.after_pos < after.rows.size());
  }
  return 0;
}
