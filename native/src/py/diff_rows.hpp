// Reading a menu's rows for the configuration diff: a list of dicts whose
// keys and values become text by str() (None becomes the empty text).
#pragma once
#include <deque>
#include <string>
#include <vector>

#include "diff/config_diff.hpp"
#include "py/python.hpp"
#include "py/ref.hpp"

namespace vn::py {

// The rows of one reading. Texts are views into the caller's str objects,
// held here, or into texts converted here.
class DiffRows {
 public:
  DiffRows(PyObject* list, const char* param);
  DiffRows(const DiffRows&) = delete;
  DiffRows& operator=(const DiffRows&) = delete;

  const std::vector<diff::Row>& rows() const noexcept { return rows_; }

 private:
  std::vector<diff::Field> fields_;
  std::vector<diff::Row> rows_;
  std::deque<std::string> converted_;
  std::vector<Ref> held_;
};

}  // namespace vn::py
