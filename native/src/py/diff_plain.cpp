// Plain rows: a check of every item's types, identities read by lookup,
// and field-by-field comparison of matched rows without converting them.
#include "py/diff_plain.hpp"

#include "py/args.hpp"

namespace vn::py {
namespace {

bool plain_row(PyObject* row) {
  if (!PyDict_Check(row)) return false;
  Py_ssize_t pos = 0;
  PyObject* key = nullptr;
  PyObject* value = nullptr;
  while (PyDict_Next(row, &pos, &key, &value))
    if (!PyUnicode_CheckExact(key) || !(value == Py_None || PyUnicode_CheckExact(value))) return false;
  return true;
}

std::string_view value_text(PyObject* value, const char* param) {
  return value == Py_None ? std::string_view{} : text(value, param);
}

}  // namespace

bool PlainRows::read(PyObject* list, const char* param, PyObject* key, PyObject* name) {
  param_ = param;
  const Py_ssize_t n = PyList_Size(list);
  objects_.reserve(static_cast<std::size_t>(n));
  ids_.reserve(static_cast<std::size_t>(n));
  for (Py_ssize_t i = 0; i < n; ++i) {
    PyObject* row = PyList_GetItem(list, i);
    if (!plain_row(row)) return false;
    objects_.push_back(row);
    PyObject* id = PyDict_GetItemWithError(row, key);
    if (!id) id = PyDict_GetItemWithError(row, name);
    if (PyErr_Occurred()) throw PythonError{};
    if (id) {
      ids_.push_back(value_text(id, param));
    } else {
      positional_ids_.push_back("#" + std::to_string(i));
      ids_.push_back(positional_ids_.back());
    }
  }
  rows_.resize(objects_.size());
  converted_.assign(objects_.size(), false);
  return true;
}

diff::Row PlainRows::row(std::size_t i) {
  auto& fields = rows_[i];
  if (!converted_[i]) {
    Py_ssize_t pos = 0;
    PyObject* key = nullptr;
    PyObject* value = nullptr;
    while (PyDict_Next(objects_[i], &pos, &key, &value))
      fields.push_back({text(key, param_), value_text(value, param_)});
    fields.resize(diff::normalise_row(fields.data(), fields.size()));
    converted_[i] = true;
  }
  return {fields.data(), fields.size()};
}

namespace {

bool same_by_lookup(PyObject* a, PyObject* b, const char* param) {
  Py_ssize_t pos = 0;
  PyObject* key = nullptr;
  PyObject* value = nullptr;
  while (PyDict_Next(a, &pos, &key, &value)) {
    PyObject* other = PyDict_GetItemWithError(b, key);
    if (!other) {
      if (PyErr_Occurred()) throw PythonError{};
      return false;
    }
    if (other != value && value_text(value, param) != value_text(other, param)) return false;
  }
  return true;
}

}  // namespace

bool same_plain_rows(PyObject* a, PyObject* b, const char* param) {
  if (PyDict_Size(a) != PyDict_Size(b)) return false;
  // Two readings of a menu list their fields in the same order, so the
  // rows are walked side by side; keys in another order are looked up.
  Py_ssize_t pos_a = 0, pos_b = 0;
  PyObject *key_a = nullptr, *value_a = nullptr, *key_b = nullptr, *value_b = nullptr;
  while (PyDict_Next(a, &pos_a, &key_a, &value_a) && PyDict_Next(b, &pos_b, &key_b, &value_b)) {
    if (key_a != key_b && text(key_a, param) != text(key_b, param)) return same_by_lookup(a, b, param);
    if (value_a != value_b && value_text(value_a, param) != value_text(value_b, param)) return false;
  }
  return true;
}

}  // namespace vn::py
