// The payload walk. Only hashing a non-text key can run the caller's code,
// so a dict's entry is held wherever that can happen, and containers are
// copied first and cleaned in the copy, which no other code can reach.
#include "py/payload_clean.hpp"

#include <utility>

#include "common/error.hpp"
#include "ingress/invisible.hpp"
#include "py/args.hpp"

namespace vn::py {
namespace {

Ref walk(PyObject* value, int depth, const char* param, std::size_t& removed);

constexpr unsigned long kContainer = Py_TPFLAGS_DICT_SUBCLASS | Py_TPFLAGS_LIST_SUBCLASS | Py_TPFLAGS_TUPLE_SUBCLASS;

// The cleaned str, or nothing when it has no invisible character: most
// strings have none, and an unchanged one needs no reference of its own.
Ref changed_str(PyObject* s, const char* param, std::size_t& removed) {
  // `s` is known to be a str: its UTF-8 form is read without another check.
  Py_ssize_t size = 0;
  const char* bytes = PyUnicode_AsUTF8AndSize(s, &size);
  if (!bytes) refuse(param);  // a lone surrogate: UnicodeEncodeError
  const std::string_view utf8(bytes, static_cast<std::size_t>(size));
  if (ingress::count_invisible(utf8) == 0) return Ref();
  const auto cleaned = ingress::clean_text(utf8);
  removed += cleaned.removed;
  return Ref(new_text(cleaned.text));
}

// The cleaned value, or nothing when it is the value itself (a clean str or
// a scalar). Containers always come back new.
// `flags` are those of the value's type, read once by the caller.
Ref changed(PyObject* value, unsigned long flags, int depth, const char* param, std::size_t& removed) {
  // The limit counts for every value, a scalar too.
  if (depth > ingress::kMaxDepth) throw ValueError(ingress::kTooDeep);
  if (flags & Py_TPFLAGS_UNICODE_SUBCLASS) return changed_str(value, param, removed);
  if (flags & kContainer) return walk(value, depth, param, removed);
  return Ref();
}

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
    // Only text keys are cleaned: a tuple key must stay hashable. Cleaning
    // text runs no Python code, so the borrowed entry is still alive here.
    const bool text_key = (PyType_GetFlags(Py_TYPE(key)) & Py_TPFLAGS_UNICODE_SUBCLASS) != 0;
    Ref clean_key = text_key ? changed_str(key, param, removed) : Ref();
    // Rebuilding and walking a container can run the caller's code (hashing
    // a key), which could drop the entry from `d`: hold it from here on.
    const unsigned long value_flags = PyType_GetFlags(Py_TYPE(value));
    const bool container = (value_flags & kContainer) != 0;
    const bool rebuild = in_copy && clean_key;
    Ref held_key;
    Ref held_value;
    if (container || rebuild) {
      held_key = Ref::borrow(key);
      held_value = Ref::borrow(value);
    }
    if (rebuild) {
      Ref built(check(PyDict_New()));
      Py_ssize_t copy_pos = 0;
      PyObject* k = nullptr;
      PyObject* v = nullptr;
      for (Py_ssize_t i = 0; i < entries_done && PyDict_Next(out.get(), &copy_pos, &k, &v); ++i)
        check(PyDict_SetItem(built.get(), k, v));
      out = std::move(built);
      in_copy = false;
    }
    Ref clean_value = changed(value, value_flags, depth + 1, param, removed);
    // PyDict_SetItem takes its own references before hashing the key.
    if (!in_copy || clean_value)
      check(PyDict_SetItem(out.get(), clean_key ? clean_key.get() : key, clean_value ? clean_value.get() : value));
    ++entries_done;
  }
  return out;
}

// A new list of the items (a tuple's too), then each item replaced where
// cleaning changed it. The copy is ours alone, so nothing can change it,
// and it holds every item while it is read.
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
    Ref clean = changed(item, PyType_GetFlags(Py_TYPE(item)), depth + 1, param, removed);
    if (clean) check(PyList_SetItem(out.get(), i, clean.release()));
  }
  return out;
}

// A container walked into a new one, or a str or scalar cleaned.
Ref walk(PyObject* value, int depth, const char* param, std::size_t& removed) {
  if (depth > ingress::kMaxDepth) throw ValueError(ingress::kTooDeep);
  // One look at the type's flags answers all four checks.
  const unsigned long flags = PyType_GetFlags(Py_TYPE(value));
  if (flags & Py_TPFLAGS_DICT_SUBCLASS) return walk_dict(value, depth, param, removed);
  if (flags & (Py_TPFLAGS_LIST_SUBCLASS | Py_TPFLAGS_TUPLE_SUBCLASS)) return walk_list(value, depth, param, removed);
  Ref clean = changed(value, flags, depth, param, removed);
  return clean ? std::move(clean) : Ref::borrow(value);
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
