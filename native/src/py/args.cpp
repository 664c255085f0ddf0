// Argument parsing and conversion for every entry point.
#include "py/args.hpp"

#include <string>

namespace vn::py {

// Each parameter is an untyped object ('O'), and '|' goes before the first optional one. For
// example, ("AliasMatcher", {"patterns","fold","collapse"}, 1) gives "O|OO:AliasMatcher". The
// keyword list ends with nullptr, as the parser requires.
Signature::Signature(const char* function, std::initializer_list<const char*> params, int required) {
  int i = 0;
  for (const char* p : params) {
    if (i == required) format_ += '|';
    format_ += 'O';
    keywords_.push_back(p);
    ++i;
  }
  keywords_.push_back(nullptr);
  format_ += ':';
  format_ += function;
}

// Stores only borrowed pointers; nothing here takes a reference.
Args::Args(const Signature& sig, PyObject* args, PyObject* kwargs) : sig_(sig) {
  auto& o = objects_;
  // Every parameter given by position and no keyword: nothing to check, and
  // the interpreter's parser would cost more than a short function's work.
  if (kwargs == nullptr && PyTuple_Check(args) && PyTuple_Size(args) == sig.count()) {
    for (int i = 0; i < sig.count(); ++i) o[static_cast<std::size_t>(i)] = PyTuple_GetItem(args, i);
    return;
  }
  // All eight slots are passed, but the format reads only count() of them. Omitted optional
  // parameters are left untouched, so they stay nullptr from objects_' initializer.
  static_assert(kMaxParams == 8);
  if (!PyArg_ParseTupleAndKeywords(args, kwargs, sig.format(), sig.keywords(), &o[0], &o[1], &o[2],
                                   &o[3], &o[4], &o[5], &o[6], &o[7]))
    throw PythonError{};
}

// Expects an exception to be set already; it only adds the note and unwinds.
void refuse(const char* param) {
  add_note_to_current(std::string("while processing '") + param + "'");
  throw PythonError{};
}

// If the type's name cannot be read, the message ends at "got ". PyErr_Clear drops any error from
// that lookup before the TypeError is set.
void refuse_type(const char* param, std::string_view expected, PyObject* o) {
  Ref name(PyType_GetName(Py_TYPE(o)));
  std::string message = "expected " + std::string(expected) + ", got ";
  if (name) {
    Py_ssize_t n = 0;
    const char* s = PyUnicode_AsUTF8AndSize(name.get(), &n);
    if (s) message.append(s, static_cast<std::size_t>(n));
  }
  PyErr_Clear();
  PyErr_SetString(PyExc_TypeError, message.c_str());
  refuse(param);
}

// The view points into the str's cached UTF-8 buffer and is valid while the str lives.
std::string_view text(PyObject* o, const char* param) {
  if (!PyUnicode_Check(o)) refuse_type(param, "str", o);
  Py_ssize_t n = 0;
  const char* s = PyUnicode_AsUTF8AndSize(o, &n);
  if (!s) refuse(param);  // a lone surrogate: UnicodeEncodeError
  return {s, static_cast<std::size_t>(n)};
}

// The view points into the bytes object's own buffer.
std::string_view bytes(PyObject* o, const char* param) {
  if (!PyBytes_Check(o)) refuse_type(param, "bytes", o);
  char* s = nullptr;
  Py_ssize_t n = 0;
  if (PyBytes_AsStringAndSize(o, &s, &n) < 0) refuse(param);
  return {s, static_cast<std::size_t>(n)};
}

namespace {

// NumPy's boolean scalars are `numpy.bool` (NumPy 2) or `numpy.bool_`.
bool is_numpy_bool(PyObject* o) {
  // Both the module and the type's name must be readable strs; any failure in reading them clears
  // the error and counts as not a NumPy boolean.
  Ref type = Ref::borrow(reinterpret_cast<PyObject*>(Py_TYPE(o)));
  Ref module(PyObject_GetAttrString(type.get(), "__module__"));
  Ref name(PyType_GetName(Py_TYPE(o)));
  if (!module || !name) {
    PyErr_Clear();
    return false;
  }
  return PyUnicode_Check(module.get()) && PyUnicode_CompareWithASCIIString(module.get(), "numpy") == 0 &&
         (PyUnicode_CompareWithASCIIString(name.get(), "bool") == 0 ||
          PyUnicode_CompareWithASCIIString(name.get(), "bool_") == 0);
}

}  // namespace

bool truth(PyObject* o, const char* param) {
  // Only bool and NumPy booleans are accepted; 1, 0 or None are refused with TypeError.
  if (PyBool_Check(o)) return o == Py_True;
  if (!is_numpy_bool(o)) refuse_type(param, "bool", o);
  const int v = PyObject_IsTrue(o);
  if (v < 0) refuse(param);
  return v == 1;
}

double number(PyObject* o, const char* param) {
  if (PyFloat_Check(o)) return PyFloat_AsDouble(o);
  const double v = PyFloat_AsDouble(o);
  if (v == -1.0 && PyErr_Occurred()) {
    // Only a TypeError is reworded; other errors, such as OverflowError from a huge int, keep
    // their own message and get the note.
    if (PyErr_ExceptionMatches(PyExc_TypeError)) {
      PyErr_Clear();
      refuse_type(param, "a number", o);
    }
    refuse(param);
  }
  return v;
}

namespace {

// Needs the index protocol, so float is refused; bool, as a subclass of int, passes.
Ref as_index(PyObject* o, const char* param) {
  if (!PyIndex_Check(o)) refuse_type(param, "int", o);
  Ref v(PyNumber_Index(o));
  if (!v) refuse(param);
  return v;
}

[[noreturn]] void overflow(const char* param, const char* what) {
  PyErr_SetString(PyExc_OverflowError, what);
  refuse(param);
}

}  // namespace

int64_t whole(PyObject* o, const char* param, int64_t lo, int64_t hi) {
  Ref v = as_index(o, param);
  // A value beyond 64 bits already raises OverflowError here. Example: whole(o, p, 0, 255) with
  // 300 raises "integer out of range".
  const long long n = PyLong_AsLongLong(v.get());
  if (n == -1 && PyErr_Occurred()) refuse(param);
  if (n < lo || n > hi) overflow(param, "integer out of range");
  return n;
}

uint64_t whole_unsigned(PyObject* o, const char* param, uint64_t hi) {
  Ref v = as_index(o, param);
  // A negative int raises OverflowError in PyLong_AsUnsignedLongLong and is refused with the note.
  const unsigned long long n = PyLong_AsUnsignedLongLong(v.get());
  if (n == static_cast<unsigned long long>(-1) && PyErr_Occurred()) refuse(param);
  if (n > hi) overflow(param, "integer out of range");
  return n;
}

PyObject* dict(PyObject* o, const char* param) {
  if (!PyDict_Check(o)) refuse_type(param, "dict", o);
  return o;
}

PyObject* a_list(PyObject* o, const char* param) {
  if (!PyList_Check(o)) refuse_type(param, "list", o);
  return o;
}

std::vector<PyObject*> tuple_of(PyObject* o, const char* param, Py_ssize_t n) {
  if (!PyTuple_Check(o)) refuse_type(param, "tuple", o);
  const Py_ssize_t size = PyTuple_Size(o);
  if (size != n) {
    PyErr_Format(PyExc_TypeError, "expected a tuple of %zd items, got %zd", n, size);
    refuse(param);
  }
  std::vector<PyObject*> items(static_cast<std::size_t>(n));
  // Items are borrowed from the tuple; the caller must keep the tuple alive while using them.
  for (Py_ssize_t i = 0; i < n; ++i) items[static_cast<std::size_t>(i)] = PyTuple_GetItem(o, i);
  return items;
}

PyObject* new_text(std::string_view s) {
  return check(PyUnicode_FromStringAndSize(s.data(), static_cast<Py_ssize_t>(s.size())));
}
PyObject* new_interned_text(std::string_view s) {
  PyObject* o = new_text(s);
  // Interning may swap `o` for an equal str already interned, so the returned pointer can differ
  // from the one created.
  PyUnicode_InternInPlace(&o);  // keeps a reference to what it returns
  return check(o);
}
PyObject* new_bytes(std::string_view s) {
  return check(PyBytes_FromStringAndSize(s.data(), static_cast<Py_ssize_t>(s.size())));
}
PyObject* new_bool(bool v) { return check(PyBool_FromLong(v)); }
PyObject* new_int(int64_t v) { return check(PyLong_FromLongLong(v)); }
PyObject* new_float(double v) { return check(PyFloat_FromDouble(v)); }
// Returns a new reference to None, which the caller owns like the other results.
PyObject* new_none() { return Py_NewRef(Py_None); }

}  // namespace vn::py
