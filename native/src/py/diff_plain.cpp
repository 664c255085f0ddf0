// Plain rows: identities read from each row's first field or by lookup,
// matched rows compared field by field without converting them, and every
// key and value read as text on the way.
#include "py/diff_plain.hpp"

#include <string>

#include "py/errors.hpp"

namespace vn::py {
namespace {

// An exact str as its UTF-8 text; NotPlain for anything else, or for a str
// without one (a lone surrogate), whose error the general reading raises.
std::string_view plain_text(PyObject* o) {
  if (!PyUnicode_CheckExact(o)) throw NotPlain{};
  Py_ssize_t n = 0;
  const char* s = PyUnicode_AsUTF8AndSize(o, &n);
  if (!s) {
    PyErr_Clear();
    throw NotPlain{};
  }
  return {s, static_cast<std::size_t>(n)};
}

std::string_view plain_value(PyObject* o) { return o == Py_None ? std::string_view{} : plain_text(o); }

// Reads every key and value of a row as text.
void check_row(PyObject* row) {
  Py_ssize_t pos = 0;
  PyObject* key = nullptr;
  PyObject* value = nullptr;
  while (PyDict_Next(row, &pos, &key, &value)) {
    plain_text(key);
    plain_value(value);
  }
}

// The value of `field` in a row whose keys are all exact str (so the lookup
// calls out to nothing), or null.
PyObject* lookup(PyObject* row, PyObject* field) {
  PyObject* found = PyDict_GetItemWithError(row, field);
  if (!found && PyErr_Occurred()) throw PythonError{};
  return found;
}

}  // namespace

PlainRows::PlainRows(PyObject* list, PyObject* key, PyObject* name) : key_(key), name_(name), seen_key_(key) {
  const auto n = static_cast<std::size_t>(PyList_Size(list));
  objects_->reserve(n);
  for (std::size_t i = 0; i < n; ++i) objects_->push_back(PyList_GetItem(list, static_cast<Py_ssize_t>(i)));
  ids_->resize(n);
  known_->assign(n, 0);
}

void PlainRows::read_id(std::size_t i) {
  PyObject* row = (*objects_)[i];
  if (!PyDict_Check(row)) throw NotPlain{};
  // Menus list the identity first: when the first key is the key, a lookup
  // would find that entry without comparing any other key.
  Py_ssize_t first = 0;
  PyObject *first_key = nullptr, *first_value = nullptr;
  PyObject* id = nullptr;
  const bool any = PyDict_Next(row, &first, &first_key, &first_value);
  if (any && first_key != seen_key_ && PyUnicode_CheckExact(first_key) && PyUnicode_Compare(first_key, key_) == 0)
    seen_key_ = first_key;
  if (any && first_key == seen_key_) {
    id = first_value;
  } else {
    check_row(row);
    id = lookup(row, key_);
    if (!id) id = lookup(row, name_);
  }
  std::string_view text;
  if (id) {
    text = plain_value(id);
  } else {
    positional_ids_.push_back("#" + std::to_string(i));
    text = positional_ids_.back();
  }
  (*ids_)[i] = {text, diff::id_hash(text)};
  (*known_)[i] = 1;
}

std::span<const diff::Id> PlainRows::ids() {
  for (std::size_t i = 0; i < size(); ++i) id(i);
  return *ids_;
}

diff::Row PlainRows::row(std::size_t i) {
  auto found = rows_.find(i);
  if (found == rows_.end()) {
    Converted c;
    Py_ssize_t pos = 0;
    PyObject* key = nullptr;
    PyObject* value = nullptr;
    while (PyDict_Next((*objects_)[i], &pos, &key, &value)) {
      c.fields.push_back({plain_text(key), plain_value(value)});
      c.held.push_back(Ref::borrow(key));
      c.held.push_back(Ref::borrow(value));
    }
    c.fields.resize(diff::normalise_row(c.fields.data(), c.fields.size()));
    found = rows_.emplace(i, std::move(c)).first;
  }
  return {found->second.fields.data(), found->second.fields.size()};
}

void PlainComparer::check_key(PyObject* key, std::size_t position) {
  if (position < kKnown && known_[position] == key) return;
  plain_text(key);
  if (position < kKnown) known_[position] = key;
}

namespace {

// Rows whose keys are all exact str, compared by looking each key up.
bool same_by_lookup(PyObject* a, PyObject* b) {
  if (PyDict_Size(a) != PyDict_Size(b)) return false;
  Py_ssize_t pos = 0;
  PyObject* key = nullptr;
  PyObject* value = nullptr;
  while (PyDict_Next(a, &pos, &key, &value)) {
    PyObject* other = lookup(b, key);
    if (!other || (other != value && plain_value(value) != plain_value(other))) return false;
  }
  return true;
}

}  // namespace

bool PlainComparer::same(PyObject* a, PyObject* b) {
  // Two readings of a menu list their fields in the same order, so the
  // rows are walked side by side; keys in another order are looked up once
  // both rows are known plain.
  Py_ssize_t pos_a = 0, pos_b = 0;
  PyObject *key_a = nullptr, *value_a = nullptr, *key_b = nullptr, *value_b = nullptr;
  bool same = true;
  for (std::size_t field = 0;; ++field) {
    const bool more_a = PyDict_Next(a, &pos_a, &key_a, &value_a);
    const bool more_b = PyDict_Next(b, &pos_b, &key_b, &value_b);
    if (!more_a || !more_b) return same && more_a == more_b;
    if (key_a == key_b) {
      check_key(key_a, field);
    } else if (plain_text(key_a) != plain_text(key_b)) {
      check_row(a);
      check_row(b);
      return same_by_lookup(a, b);
    }
    if (value_a == value_b) plain_value(value_a);
    else if (plain_value(value_a) != plain_value(value_b)) same = false;
  }
}

}  // namespace vn::py
