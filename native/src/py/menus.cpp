// Menus converter: a dict of text to a sequence of dicts of text to text.
#include "py/menus.hpp"

#include "py/args.hpp"

namespace vn::py {
namespace {

posture::Row row_of(PyObject* o, const char* param) {
  dict(o, param);
  posture::Row row;
  Py_ssize_t pos = 0;
  PyObject* key = nullptr;
  PyObject* value = nullptr;
  while (PyDict_Next(o, &pos, &key, &value))
    row.insert_or_assign(std::string(text(key, param)), std::string(text(value, param)));
  return row;
}

}  // namespace

posture::Menus menus_of(PyObject* o, const char* param) {
  dict(o, param);
  posture::Menus menus;
  Py_ssize_t pos = 0;
  PyObject* key = nullptr;
  PyObject* value = nullptr;
  while (PyDict_Next(o, &pos, &key, &value)) {
    // Reading the rows runs the sequence's iterator: hold both objects.
    Ref path = Ref::borrow(key);
    Ref rows = Ref::borrow(value);
    std::string name(text(path.get(), param));
    menus.insert_or_assign(std::move(name), list_of(rows.get(), param, row_of));
  }
  return menus;
}

}  // namespace vn::py
