// Building the change dicts. The dicts' own keys, and the field names of
// records and field entries, are each made once per call and shared by the
// dicts of that call's result, as a JSON reader shares repeated keys.
#include "py/diff_result.hpp"

#include <string_view>
#include <unordered_map>

#include "py/args.hpp"
#include "py/ref.hpp"

namespace vn::py {
namespace {

class Builder {
 public:
  PyObject* change(const diff::Change& c) {
    Ref out(check(PyDict_New()));
    set(out.get(), op_, new_text(diff::op_name(c.op)));
    set(out.get(), id_, new_text(c.id));
    set(out.get(), before_pos_, position(c.before_pos));
    set(out.get(), after_pos_, position(c.after_pos));
    set(out.get(), moved_, new_bool(c.moved));
    set(out.get(), fields_, list(c.fields, [&](const diff::FieldChange& f) { return field(f); }));
    set(out.get(), record_, record(c.record));
    return out.release();
  }

  template <class Range, class Make>
  static PyObject* list(const Range& items, Make&& make) {
    Ref out(check(PyList_New(static_cast<Py_ssize_t>(items.size()))));
    Py_ssize_t i = 0;
    for (const auto& item : items) check(PyList_SetItem(out.get(), i++, make(item)));  // steals the item
    return out.release();
  }

 private:
  static void set(PyObject* d, const Ref& key, PyObject* value) {
    Ref v(value);
    check(PyDict_SetItem(d, key.get(), v.get()));
  }
  static PyObject* position(const std::optional<std::size_t>& p) {
    return p ? new_int(static_cast<int64_t>(*p)) : new_none();
  }
  static PyObject* text(const std::optional<std::string_view>& s) { return s ? new_text(*s) : new_none(); }

  const Ref& name(std::string_view s) {
    auto [it, fresh] = names_.try_emplace(s);
    if (fresh) it->second = Ref(new_text(s));
    return it->second;
  }

  PyObject* field(const diff::FieldChange& f) {
    Ref entry(check(PyDict_New()));
    set(entry.get(), field_, Py_NewRef(name(f.field).get()));
    set(entry.get(), before_, text(f.before));
    set(entry.get(), after_, text(f.after));
    return entry.release();
  }

  PyObject* record(diff::Row row) {
    Ref out(check(PyDict_New()));
    for (const auto& f : row) set(out.get(), name(f.name), new_text(f.value));
    return out.release();
  }

  Ref op_{new_interned_text("op")}, id_{new_interned_text("id")}, before_pos_{new_interned_text("before_pos")},
      after_pos_{new_interned_text("after_pos")}, moved_{new_interned_text("moved")},
      fields_{new_interned_text("fields")}, record_{new_interned_text("record")}, field_{new_interned_text("field")},
      before_{new_interned_text("before")}, after_{new_interned_text("after")};
  // The texts viewed outlive the builder: they are the rows' own.
  std::unordered_map<std::string_view, Ref> names_;
};

}  // namespace

PyObject* change_list(const std::vector<diff::Change>& changes) {
  Builder builder;
  return Builder::list(changes, [&](const diff::Change& c) { return builder.change(c); });
}

}  // namespace vn::py
