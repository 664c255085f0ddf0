// Texts of rows read in place.
#include "py/diff_texts.hpp"

namespace vn::py {

std::string_view plain_text(PyObject* o) {
  if (!PyUnicode_CheckExact(o)) throw NotPlain{};
  Py_ssize_t n = 0;
  const char* s = PyUnicode_AsUTF8AndSize(o, &n);
  if (!s) {
    // No UTF-8 form: the general reading raises that error in its place.
    PyErr_Clear();
    throw NotPlain{};
  }
  return {s, static_cast<std::size_t>(n)};
}

}  // namespace vn::py
