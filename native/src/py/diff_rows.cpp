// Row conversion where str() may run the caller's code: every object read
// is held for the call, so that code cannot free a text viewed here.
#include "py/diff_rows.hpp"

#include "py/args.hpp"

namespace vn::py {
namespace {

bool plain_text(PyObject* o) { return PyUnicode_CheckExact(o); }

}  // namespace

DiffRows::DiffRows(PyObject* list, const char* param) {
  a_list(list, param);
  std::vector<std::size_t> starts;
  const auto as_text = [&](PyObject* o) -> std::string_view {
    if (o == Py_None) return {};
    if (plain_text(o)) {
      held_.push_back(Ref::borrow(o));
      return text(o, param);
    }
    Ref s(PyObject_Str(o));
    if (!s) refuse(param);
    converted_.emplace_back(text(s.get(), param));
    return converted_.back();
  };

  // Read by index with the length checked each time: str() may change the list.
  for (Py_ssize_t i = 0; i < PyList_Size(list); ++i) {
    Ref row = Ref::borrow(PyList_GetItem(list, i));
    dict(row.get(), param);
    held_.push_back(row);
    starts.push_back(fields_.size());
    Py_ssize_t pos = 0;
    PyObject* key = nullptr;
    PyObject* value = nullptr;
    while (PyDict_Next(row.get(), &pos, &key, &value)) {
      Ref k = Ref::borrow(key);
      Ref v = Ref::borrow(value);
      const std::string_view name = as_text(k.get());
      fields_.push_back({name, as_text(v.get())});
    }
  }
  starts.push_back(fields_.size());

  // Sort each row's fields in place, then take the spans (fields_ no longer grows).
  rows_.reserve(starts.size() - 1);
  for (std::size_t r = 0; r + 1 < starts.size(); ++r) {
    diff::Field* first = fields_.data() + starts[r];
    const std::size_t kept = diff::normalise_row(first, starts[r + 1] - starts[r]);
    rows_.emplace_back(first, kept);
  }
}

}  // namespace vn::py
