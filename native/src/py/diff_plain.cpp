// Plain rows: identities read by lookup, matched rows compared field by
// field without converting them, and every item's type checked on the way.
#include "py/diff_plain.hpp"

#include "py/args.hpp"

namespace vn::py {
namespace {

bool plain_value(PyObject* value) { return value == Py_None || PyUnicode_CheckExact(value); }

void require_plain(PyObject* key, PyObject* value) {
  if (!PyUnicode_CheckExact(key) || !plain_value(value)) throw NotPlain{};
}

void require_plain_row(PyObject* row) {
  Py_ssize_t pos = 0;
  PyObject* key = nullptr;
  PyObject* value = nullptr;
  while (PyDict_Next(row, &pos, &key, &value)) require_plain(key, value);
}

std::string_view value_text(PyObject* value, const char* param) {
  return value == Py_None ? std::string_view{} : text(value, param);
}

// Whether a row's key is the exact str `key`; the rows mostly share one key
// object, remembered in `seen` so that later rows match it by identity.
bool is_key(PyObject* k, PyObject* key, Ref& seen) {
  if (k == key || k == seen.get()) return true;
  if (!PyUnicode_CheckExact(k) || PyUnicode_Compare(k, key) != 0) return false;
  seen = Ref::borrow(k);
  return true;
}

}  // namespace

bool PlainRows::read(PyObject* list, const char* param, PyObject* key, PyObject* name) {
  param_ = param;
  Ref seen_key;
  const Py_ssize_t n = PyList_Size(list);
  held_.reserve(2 * static_cast<std::size_t>(n));
  ids_.reserve(static_cast<std::size_t>(n));
  objects_.reserve(static_cast<std::size_t>(n));
  for (Py_ssize_t i = 0; i < n && i < PyList_Size(list); ++i) {
    Ref row = Ref::borrow(PyList_GetItem(list, i));
    if (!PyDict_Check(row.get())) return false;
    // Only comparing the text key with a key of another type could run the
    // caller's code here; what is read is held, so that code frees nothing.
    // Menus list the identity first: when the first key equals the key, a
    // lookup would find that entry without comparing any other key.
    Py_ssize_t first = 0;
    PyObject *first_key = nullptr, *first_value = nullptr;
    Ref id;
    if (PyDict_Next(row.get(), &first, &first_key, &first_value) && is_key(first_key, key, seen_key))
      id = Ref::borrow(first_value);
    else id = Ref::borrow(PyDict_GetItemWithError(row.get(), key));
    if (!id) {
      if (PyErr_Occurred()) throw PythonError{};
      id = Ref::borrow(PyDict_GetItemWithError(row.get(), name));
      if (!id && PyErr_Occurred()) throw PythonError{};
    }
    if (id && !plain_value(id.get())) return false;
    objects_.push_back(row.get());
    held_.push_back(std::move(row));
    if (id) {
      ids_.push_back(value_text(id.get(), param));
      held_.push_back(std::move(id));
    } else {
      positional_ids_.push_back("#" + std::to_string(i));
      ids_.push_back(positional_ids_.back());
    }
  }
  return true;
}

diff::Row PlainRows::row(std::size_t i) {
  auto found = rows_.find(i);
  if (found == rows_.end()) {
    std::vector<diff::Field> fields;
    Py_ssize_t pos = 0;
    PyObject* key = nullptr;
    PyObject* value = nullptr;
    while (PyDict_Next(objects_[i], &pos, &key, &value)) {
      require_plain(key, value);
      fields.push_back({text(key, param_), value_text(value, param_)});
    }
    fields.resize(diff::normalise_row(fields.data(), fields.size()));
    found = rows_.emplace(i, std::move(fields)).first;
  }
  return {found->second.data(), found->second.size()};
}

namespace {

bool same_by_lookup(PyObject* a, PyObject* b, const char* param_a, const char* param_b) {
  Py_ssize_t pos = 0;
  PyObject* key = nullptr;
  PyObject* value = nullptr;
  while (PyDict_Next(a, &pos, &key, &value)) {
    PyObject* other = PyDict_GetItemWithError(b, key);
    if (!other) {
      if (PyErr_Occurred()) throw PythonError{};
      return false;
    }
    if (other != value && value_text(value, param_a) != value_text(other, param_b)) return false;
  }
  return true;
}

}  // namespace

bool same_plain_rows(PyObject* a, PyObject* b, const char* param_a, const char* param_b) {
  if (PyDict_Size(a) != PyDict_Size(b)) return false;
  // Two readings of a menu list their fields in the same order, so the
  // rows are walked side by side, every item's type checked on the way;
  // keys in another order are looked up once both rows are known plain.
  Py_ssize_t pos_a = 0, pos_b = 0;
  PyObject *key_a = nullptr, *value_a = nullptr, *key_b = nullptr, *value_b = nullptr;
  bool same = true;
  while (PyDict_Next(a, &pos_a, &key_a, &value_a) && PyDict_Next(b, &pos_b, &key_b, &value_b)) {
    require_plain(key_a, value_a);
    require_plain(key_b, value_b);
    if (key_a != key_b && text(key_a, param_a) != text(key_b, param_b)) {
      require_plain_row(a);
      require_plain_row(b);
      return same_by_lookup(a, b, param_a, param_b);
    }
    if (value_a != value_b && value_text(value_a, param_a) != value_text(value_b, param_b)) same = false;
  }
  return same;
}

}  // namespace vn::py
