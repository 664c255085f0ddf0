// The configuration diff's fast reading: when every key is an exact str and
// every value an exact str or None, reading the rows runs none of the
// caller's code, so they are read in place and only the rows a change
// reports are converted.
#pragma once
#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "diff/config_diff.hpp"
#include "py/python.hpp"

namespace vn::py {

class PlainRows {
 public:
  // False when some item is not a dict of such texts: then nothing here
  // is used and the rows are read the general way.
  bool read(PyObject* list, const char* param, PyObject* key, PyObject* name);

  const std::vector<std::string_view>& ids() const noexcept { return ids_; }
  PyObject* object(std::size_t i) const noexcept { return objects_[i]; }
  diff::Row row(std::size_t i);  // converted on first use

 private:
  const char* param_ = nullptr;
  std::vector<PyObject*> objects_;  // borrowed from the list, which no code can change
  std::vector<std::string_view> ids_;
  std::deque<std::string> positional_ids_;
  std::vector<std::vector<diff::Field>> rows_;
  std::vector<bool> converted_;
};

// Whether two plain rows convert to the same fields.
bool same_plain_rows(PyObject* a, PyObject* b, const char* param);

}  // namespace vn::py
