// Building result lists: one new Python object per native item.
#pragma once
#include "py/errors.hpp"
#include "py/python.hpp"
#include "py/ref.hpp"

namespace vn::py {

// A new list holding `make(item)` (a new reference) for each item, in order.
template <class Range, class Make>
PyObject* new_list(const Range& items, Make&& make) {
  Ref out(check(PyList_New(0)));
  for (const auto& item : items) {
    Ref value(make(item));
    check(PyList_Append(out.get(), value.get()));
  }
  return out.release();
}

}  // namespace vn::py
