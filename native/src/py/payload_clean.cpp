// The payload walk. Only hashing a non-text key can run the caller's code,
// so every object is held while it is read, and containers are copied first
// and cleaned in the copy, which no other code can reach.
#include "py/payload_clean.hpp"

#include <utility>

#include "common/error.hpp"
#include "ingress/invisible.hpp"
#include "py/args.hpp"

namespace vn::py {
namespace {

Ref walk(PyObject* value, int depth, const char* param, std::size_t& removed);

// A new dict in the original's order. Starting from a copy spares building
// the table: values are replaced under their keys, which changes neither
// the keys nor their order. A key that cleaning changes turns the copy into
// a dict built entry by entry, starting with the entries cleaned so far.
Ref walk_dict(PyObject* d, int depth, const char* param, std::size_t& removed) {
  // Subclasses are read through the dict itself, never their own methods.
  const bool exact = PyDict_CheckExact(d);
  Ref out(check(exact ? PyDict_Copy(d) : PyDict_New()));
  bool in_copy = exact;
  Py_ssize_t entries_done = 0;  // in the copy, cleaned values under unchanged keys
  Py_ssize_t pos = 0;
  PyObject* key = nullptr;
  PyObject* value = nullptr;
  while (PyDict_Next(d, &pos, &key, &value)) {
    Ref held_key = Ref::borrow(key);
    Ref held_value = Ref::borrow(value);
    // Only text keys are cleaned: a tuple key must stay hashable.
    Ref clean_key = PyUnicode_Check(key) ? clean_str(key, param, removed) : held_key;
    if (in_copy && clean_key.get() != key) {
      Ref built(check(PyDict_New()));
      Py_ssize_t copy_pos = 0;
      PyObject* k = nullptr;
      PyObject* v = nullptr;
      for (Py_ssize_t i = 0; i < entries_done && PyDict_Next(out.get(), &copy_pos, &k, &v); ++i)
        check(PyDict_SetItem(built.get(), k, v));
      out = std::move(built);
      in_copy = false;
    }
    Ref clean_value = walk(held_value.get(), depth + 1, param, removed);
    if (!in_copy || clean_value.get() != value) check(PyDict_SetItem(out.get(), clean_key.get(), clean_value.get()));
    ++entries_done;
  }
  return out;
}

// A new list of the items (a tuple's too), then each item replaced where
// cleaning changed it. The copy is ours alone, so nothing can change it.
Ref walk_list(PyObject* seq, int depth, const char* param, std::size_t& removed) {
  Ref out;
  if (PyList_Check(seq)) {
    out = Ref(check(PyList_GetSlice(seq, 0, PyList_Size(seq))));
  } else {
    const Py_ssize_t n = PyTuple_Size(seq);
    out = Ref(check(PyList_New(n)));
    for (Py_ssize_t i = 0; i < n; ++i) check(PyList_SetItem(out.get(), i, Py_NewRef(PyTuple_GetItem(seq, i))));
  }
  const Py_ssize_t n = PyList_Size(out.get());
  for (Py_ssize_t i = 0; i < n; ++i) {
    PyObject* item = PyList_GetItem(out.get(), i);
    Ref clean = walk(item, depth + 1, param, removed);
    if (clean.get() != item) check(PyList_SetItem(out.get(), i, clean.release()));
  }
  return out;
}

Ref walk(PyObject* value, int depth, const char* param, std::size_t& removed) {
  if (depth > ingress::kMaxDepth) throw ValueError(ingress::kTooDeep);
  // One look at the type's flags answers all four checks.
  const unsigned long flags = PyType_GetFlags(Py_TYPE(value));
  if (flags & Py_TPFLAGS_UNICODE_SUBCLASS) return clean_str(value, param, removed);
  if (flags & Py_TPFLAGS_DICT_SUBCLASS) return walk_dict(value, depth, param, removed);
  if (flags & (Py_TPFLAGS_LIST_SUBCLASS | Py_TPFLAGS_TUPLE_SUBCLASS)) return walk_list(value, depth, param, removed);
  return Ref::borrow(value);
}

}  // namespace

Ref clean_str(PyObject* s, const char* param, std::size_t& removed) {
  const std::string_view utf8 = text(s, param);
  if (ingress::count_invisible(utf8) == 0) return Ref::borrow(s);
  const auto cleaned = ingress::clean_text(utf8);
  removed += cleaned.removed;
  return Ref(new_text(cleaned.text));
}

Ref clean_payload(PyObject* payload, const char* param, std::size_t& removed) {
  // The walk makes thousands of containers that can form no cycle (they
  // hold only new containers and the caller's objects), so the cycle
  // collector is held off until it ends instead of scanning the young
  // objects over and over. The collector's state is put back however the
  // walk ends.
  struct CollectorPaused {
    int was_enabled = PyGC_Disable();
    ~CollectorPaused() {
      if (was_enabled) PyGC_Enable();
    }
  } paused;
  return walk(payload, 0, param, removed);
}

}  // namespace vn::py
