// The configuration diff's fast reading: rows whose keys are exact str and
// whose values are exact str or None are read in place, and only the rows a
// change reports are converted. A row found to hold anything else, or a text
// without a UTF-8 form, sends the whole call back to the general reading
// (py/diff_rows.hpp), which converts in the order that errors are raised.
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
#include "py/python.hpp"
#include "py/ref.hpp"

namespace vn::py {

// Thrown when a row read in place turns out to hold other than such texts:
// the caller then reads every row the general way.
struct NotPlain {};

class PlainRows {
 public:
  // Takes the list's items; reads nothing of them yet.
  PlainRows(PyObject* list, PyObject* key, PyObject* name);

  std::size_t size() const noexcept { return objects_->size(); }
  PyObject* object(std::size_t i) const noexcept { return (*objects_)[i]; }
  // The row's identity (`key`, else `name`, else "#" and its position),
  // read on first use. Throws NotPlain when the item is not a dict or the
  // identity not such a text.
  const diff::Id& id(std::size_t i) {
    if (!(*known_)[i]) read_id(i);
    return (*ids_)[i];
  }
  std::span<const diff::Id> ids();  // every row's
  diff::Row row(std::size_t i);     // converted on first use; may throw NotPlain

 private:
  void read_id(std::size_t i);

  PyObject* key_;
  PyObject* name_;
  PyObject* seen_key_;  // the rows mostly share one key object: once found, it matches by identity
  Scratch<PyObject*> objects_;
  Scratch<diff::Id> ids_;
  Scratch<unsigned char> known_;  // whether ids_[i] is read
  std::deque<std::string> positional_ids_;
  struct Converted {
    std::vector<diff::Field> fields;
    std::vector<Ref> held;  // the texts the fields view
  };
  // Converted on first use: changes report few rows.
  std::unordered_map<std::size_t, Converted> rows_;
};

// Compares rows read in place, remembering which key objects it has read.
class PlainComparer {
 public:
  // Whether two rows convert to the same fields, every key and value of
  // both read on the way; throws NotPlain for a row that holds other than
  // texts.
  bool same(PyObject* a, PyObject* b);

 private:
  // Rows mostly share their key objects, field by field: a key read at a
  // field position needs no second reading there.
  void check_key(PyObject* key, std::size_t position);
  static constexpr std::size_t kKnown = 32;
  PyObject* known_[kKnown] = {};
};

}  // namespace vn::py
