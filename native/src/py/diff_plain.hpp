// The configuration diff's fast reading: rows whose keys are exact str and
// whose values are exact str or None are read in place, and only the rows a
// change reports are converted. A row found to hold anything else sends the
// whole call back to the general reading (py/diff_rows.hpp).
#pragma once
#include <deque>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "diff/config_diff.hpp"
#include "py/python.hpp"
#include "py/ref.hpp"

namespace vn::py {

// Thrown when a row read in place turns out to hold other than such texts:
// the caller then reads every row the general way.
struct NotPlain {};

class PlainRows {
 public:
  // False when some item is not a dict or an identity not such a text.
  bool read(PyObject* list, const char* param, PyObject* key, PyObject* name);

  const std::vector<std::string_view>& ids() const noexcept { return ids_; }
  PyObject* object(std::size_t i) const noexcept { return objects_[i]; }
  diff::Row row(std::size_t i);  // converted on first use; may throw NotPlain

 private:
  const char* param_ = nullptr;
  std::vector<PyObject*> objects_;  // the rows, held in held_
  std::vector<Ref> held_;
  std::vector<std::string_view> ids_;
  std::deque<std::string> positional_ids_;
  // Converted on first use: changes report few rows.
  std::unordered_map<std::size_t, std::vector<diff::Field>> rows_;
};

// Whether two rows convert to the same fields; throws NotPlain for a row
// that holds other than texts.
bool same_plain_rows(PyObject* a, PyObject* b, const char* param_a, const char* param_b);

}  // namespace vn::py
