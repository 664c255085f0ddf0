// Reading the keys and values of rows read in place as text: exact str
// (or None, for a value) with a UTF-8 form. Anything else, or a lone
// surrogate, throws NotPlain and sends the call to the general reading,
// which converts in order and raises the error where conversion meets it.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "py/python.hpp"

namespace vn::py {

// Thrown when a row read in place turns out to hold other than such texts:
// the caller then reads every row the general way.
struct NotPlain {};

// An exact str as its UTF-8 text.
std::string_view plain_text(PyObject* o);
// None as the empty text, else as plain_text.
inline std::string_view plain_value(PyObject* o) { return o == Py_None ? std::string_view{} : plain_text(o); }

// Checks keys and values, remembering the objects already read: rows share
// their key objects field by field, and often value objects too (settings
// such as "yes", or a reading copied from another). Nothing is freed while
// rows are read in place, so an object seen stays the one read.
class TextChecks {
 public:
  void key(PyObject* key, std::size_t position) {
    PyObject*& seen = keys_[position % kKeys];
    if (seen == key) return;
    plain_text(key);
    seen = key;
  }
  void value(PyObject* value) {
    if (value == Py_None) return;
    PyObject*& seen = values_[(reinterpret_cast<std::uintptr_t>(value) >> 4) % kValues];
    if (seen == value) return;
    plain_text(value);
    seen = value;
  }
  // A value whose text was read elsewhere.
  void read(PyObject* value) noexcept { values_[(reinterpret_cast<std::uintptr_t>(value) >> 4) % kValues] = value; }

 private:
  static constexpr std::size_t kKeys = 32;
  static constexpr std::size_t kValues = 512;
  PyObject* keys_[kKeys] = {};
  PyObject* values_[kValues] = {};
};

}  // namespace vn::py
