// The configuration diff's fast reading: rows whose keys are exact str and
// whose values are exact str or None are read in place, and only the rows a
// change reports are converted. A row found to hold anything else sends the
// whole call back to the general reading (py/diff_rows.hpp).
//
// Reading in place runs none of the caller's code: every object it meets is
// a dict, an exact str or None, which the interpreter compares without
// calling out. So the rows cannot change while they are read, and only the
// texts of converted rows, which outlive the reading, are held.
#pragma once
#include <deque>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "common/scratch.hpp"
#include "diff/config_diff.hpp"
#include "py/diff_texts.hpp"
#include "py/python.hpp"
#include "py/ref.hpp"

namespace vn::py {

// A row's first item, read with its identity, and where its walk goes on.
struct RowHead {
  PyObject* key = nullptr;  // null for an empty row
  PyObject* value = nullptr;
  Py_ssize_t next = 0;
};

class PlainRows {
 public:
  // Takes the list's items; reads nothing of them yet.
  PlainRows(PyObject* list, PyObject* key, PyObject* name, TextChecks& checks);

  std::size_t size() const noexcept { return objects_->size(); }
  PyObject* object(std::size_t i) const noexcept { return (*objects_)[i]; }
  // The row's identity (`key`, else `name`, else "#" and its position),
  // read on first use, with those of the rows before it. Throws NotPlain
  // when an item is not a dict or an identity not such a text.
  const diff::Id& id(std::size_t i) {
    while (ids_->size() <= i) read_next_id();
    return (*ids_)[i];
  }
  const RowHead& head(std::size_t i) {
    id(i);
    return (*heads_)[i];
  }
  std::span<const diff::Id> ids();  // every row's
  diff::Row row(std::size_t i);     // converted on first use; may throw NotPlain

 private:
  void read_next_id();

  PyObject* key_;
  PyObject* name_;
  PyObject* seen_key_;  // the rows mostly share one key object: once found, it matches by identity
  TextChecks& checks_;
  Scratch<PyObject*> objects_;
  Scratch<diff::Id> ids_;
  Scratch<RowHead> heads_;
  std::deque<std::string> positional_ids_;
  // Converted on first use: changes report few rows.
  std::unordered_map<std::size_t, std::vector<diff::Field>> rows_;
  std::vector<Ref> held_;  // the texts they view
};

// Whether two rows convert to the same fields, every key and value of both
// read on the way, or else the rows differ in length, and converting them
// reads the rest. Throws NotPlain for a row that holds other than texts.
bool same_plain_rows(PyObject* a, const RowHead& head_a, PyObject* b, const RowHead& head_b, TextChecks& checks);

}  // namespace vn::py
