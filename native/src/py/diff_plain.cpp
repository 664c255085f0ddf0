// Plain rows: identities read from each row's first field or by lookup,
// matched rows compared field by field without converting them, and every
// key and value read as text on the way.
#include "py/diff_plain.hpp"

#include <string>

#include "py/errors.hpp"

namespace vn::py {
namespace {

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

PlainRows::PlainRows(PyObject* list, PyObject* key, PyObject* name, TextChecks& checks)
    : key_(key), name_(name), seen_key_(key), checks_(checks) {
  const auto n = static_cast<std::size_t>(PyList_Size(list));
  objects_->reserve(n);
  for (std::size_t i = 0; i < n; ++i) objects_->push_back(PyList_GetItem(list, static_cast<Py_ssize_t>(i)));
  ids_->reserve(n);
  heads_->reserve(n);
}

void PlainRows::read_next_id() {
  const std::size_t i = ids_->size();
  PyObject* row = (*objects_)[i];
  if (!Py_IS_TYPE(row, &PyDict_Type) && !PyDict_Check(row)) throw NotPlain{};
  // Menus list the identity first: when the first key is the key, a lookup
  // would find that entry without comparing any other key. The item goes
  // into separate words: one wide copy of what the call stored word by word
  // would wait for those stores to complete.
  Py_ssize_t next = 0;
  PyObject *first_key = nullptr, *first_value = nullptr;
  const bool any = PyDict_Next(row, &next, &first_key, &first_value);
  heads_->push_back({first_key, first_value, next});
  if (any && first_key != seen_key_ && PyUnicode_CheckExact(first_key) && PyUnicode_Compare(first_key, key_) == 0)
    seen_key_ = first_key;
  PyObject* id = nullptr;
  if (any && first_key == seen_key_) {
    id = first_value;
  } else {
    check_row(row);
    id = lookup(row, key_);
    if (!id) id = lookup(row, name_);
  }
  if (!id) {
    positional_ids_.push_back("#" + std::to_string(i));
    ids_->push_back({positional_ids_.back(), diff::id_hash(positional_ids_.back())});
  } else if (const diff::Id* known = checks_.id(id)) {
    ids_->push_back(*known);
  } else {
    const std::string_view text = plain_value(id);
    ids_->push_back({text, diff::id_hash(text)});
    checks_.read_id(id, ids_->back());
  }
}

std::span<const diff::Id> PlainRows::ids() {
  if (size() > 0) id(size() - 1);
  return *ids_;
}

diff::Row PlainRows::row(std::size_t i) {
  auto found = rows_.find(i);
  if (found == rows_.end()) {
    PyObject* row = (*objects_)[i];
    std::vector<diff::Field> fields;
    fields.reserve(static_cast<std::size_t>(PyDict_Size(row)));
    Py_ssize_t pos = 0;
    PyObject* key = nullptr;
    PyObject* value = nullptr;
    while (PyDict_Next(row, &pos, &key, &value)) {
      fields.push_back({plain_text(key), plain_value(value)});
      held_.push_back(Ref::borrow(key));
      held_.push_back(Ref::borrow(value));
    }
    fields.resize(diff::normalise_row(fields.data(), fields.size()));
    found = rows_.emplace(i, std::move(fields)).first;
  }
  return {found->second.data(), found->second.size()};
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

bool same_plain_rows(PyObject* a, const RowHead& head_a, PyObject* b, const RowHead& head_b, TextChecks& checks) {
  // Two readings of a menu list their fields in the same order, so the
  // rows are walked side by side from the items read with the identities;
  // keys in another order are looked up once both rows are known plain.
  Py_ssize_t pos_a = head_a.next, pos_b = head_b.next;
  PyObject *key_a = head_a.key, *value_a = head_a.value, *key_b = head_b.key, *value_b = head_b.value;
  bool same = true;
  for (std::size_t field = 0; key_a && key_b; ++field) {
    if (!checks.same_keys(key_a, key_b, field)) {
      check_row(a);
      check_row(b);
      return same_by_lookup(a, b);
    }
    if (value_a == value_b) checks.value(value_a);
    else if (plain_value(value_a) != plain_value(value_b)) same = false;
    if (!PyDict_Next(a, &pos_a, &key_a, &value_a)) key_a = nullptr;
    if (!PyDict_Next(b, &pos_b, &key_b, &value_b)) key_b = nullptr;
  }
  return same && key_a == key_b;
}

}  // namespace vn::py
