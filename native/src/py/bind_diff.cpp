// Python entry point of the configuration diff.
#include "diff/config_diff.hpp"
#include "py/args.hpp"
#include "py/diff_lockstep.hpp"
#include "py/diff_plain.hpp"
#include "py/diff_result.hpp"
#include "py/diff_rows.hpp"
#include "py/registry.hpp"

namespace vn::py {
namespace {

diff::IgnoreSet ignore_set(PyObject* o) {
  diff::IgnoreSet out;
  // Omitted, or the Ellipsis that the signature shows as the default: none.
  if (o == nullptr || o == Py_Ellipsis) return out;
  for (auto& name : list_of(o, "ignore", text_item)) out.insert(std::move(name));
  return out;
}

// Rows read in place: only the rows a change reports are converted.
std::vector<diff::Change> plain_diff(PlainRows& before, PlainRows& after, TextChecks& checks, bool ordered,
                                     const diff::IgnoreSet& ignore) {
  using diff::Op;
  LockstepComparisons compared(before, after, checks);
  const auto m = diff::match_rows(before.ids(), after.ids(), ordered);
  std::vector<diff::Change> changes;
  for (const std::size_t i : m.removed) {
    const auto row = before.row(i);
    changes.push_back({Op::removed, std::string(before.id(i).text), i, std::nullopt, false,
                       diff::every_field(row, ignore, true), row});
  }
  for (const auto& p : m.pairs) {
    std::vector<diff::FieldChange> fields;
    if (!compared.same(p.before, p.after))
      fields = diff::field_changes(before.row(p.before), after.row(p.after), ignore);
    if (fields.empty() && !p.moved) continue;
    const Op op = fields.empty() ? Op::moved : Op::changed;
    changes.push_back({op, std::string(after.id(p.after).text), p.before, p.after, p.moved, std::move(fields),
                       after.row(p.after)});
  }
  for (const std::size_t j : m.added) {
    const auto row = after.row(j);
    changes.push_back({Op::added, std::string(after.id(j).text), std::nullopt, j, false,
                       diff::every_field(row, ignore, false), row});
  }
  diff::sort_changes(changes);
  return changes;
}

PyObject* config_diff(PyObject*, PyObject* args, PyObject* kwargs) noexcept {
  static const Signature sig("config_diff", {"before", "after", "ordered", "key", "ignore"}, 3);
  return guarded([&] {
    Args a(sig, args, kwargs);
    a_list(a[0], "before");
    a_list(a[1], "after");
    const bool ordered = truth(a[2], "ordered");
    const std::string key = a[3] ? std::string(text(a[3], "key")) : std::string(".id");
    const auto ignore = ignore_set(a[4]);

    // Exact, interned str, whatever the caller passed: the rows' own keys
    // are mostly interned, so lookups then match by identity.
    Ref key_object(new_interned_text(key));
    Ref name_object(new_interned_text("name"));
    try {
      TextChecks checks;
      PlainRows plain_before(a[0], key_object.get(), name_object.get(), checks);
      PlainRows plain_after(a[1], key_object.get(), name_object.get(), checks);
      return change_list(plain_diff(plain_before, plain_after, checks, ordered, ignore));
    } catch (const NotPlain&) {
      // Some row holds other than texts: read them all the general way.
    }

    const DiffRows before(a[0], "before");
    const DiffRows after(a[1], "after");
    return change_list(diff::config_diff(before.rows(), after.rows(), ordered, key, ignore));
  });
}

const bool registered = add_function(
    Slot::config_diff,
    method("config_diff", config_diff,
           "config_diff(before, after, ordered, key=\".id\", ignore=...)\n--\n\n"
           "What changed in one device menu between two readings. Each change is a dict:\n"
           "{op: added|removed|changed|moved, id, before_pos, after_pos, moved, fields: [{field, before,\n"
           "after}], record}."));

}  // namespace
}  // namespace vn::py
