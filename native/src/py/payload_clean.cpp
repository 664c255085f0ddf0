// The payload walk. Only hashing a non-text key can run the caller's code,
// so containers are copied first and cleaned in the copy, which no other
// code can reach, and an entry read from the caller's own dict is held.
#include "py/payload_clean.hpp"

#include <utility>

#include "common/error.hpp"
#include "ingress/invisible.hpp"
#include "py/args.hpp"

namespace vn::py {
namespace {

Ref walk_dict(PyObject* d, int depth, const char* param, std::size_t& removed);
Ref walk_list(PyObject* seq, int depth, const char* param, std::size_t& removed);

enum class Kind { text, dict, sequence, other };

// What the walk does with a value. The exact types a decoded payload holds
// are told by their address, which takes no call into the interpreter; the
// type's flags answer for subclasses and everything else.
Kind kind(PyObject* v) noexcept {
  PyTypeObject* type = Py_TYPE(v);
  if (type == &PyUnicode_Type) return Kind::text;
  if (type == &PyDict_Type) return Kind::dict;
  if (type == &PyList_Type) return Kind::sequence;
  if (type == &PyLong_Type || type == &PyFloat_Type || type == &PyBool_Type || v == Py_None) return Kind::other;
  const unsigned long flags = PyType_GetFlags(type);
  if (flags & Py_TPFLAGS_UNICODE_SUBCLASS) return Kind::text;
  if (flags & Py_TPFLAGS_DICT_SUBCLASS) return Kind::dict;
  if (flags & (Py_TPFLAGS_LIST_SUBCLASS | Py_TPFLAGS_TUPLE_SUBCLASS)) return Kind::sequence;
  return Kind::other;
}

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
Ref changed(PyObject* value, int depth, const char* param, std::size_t& removed) {
  // The limit counts for every value, a scalar too.
  if (depth > ingress::kMaxDepth) throw ValueError(ingress::kTooDeep);
  switch (kind(value)) {
    case Kind::text: return changed_str(value, param, removed);
    case Kind::dict: return walk_dict(value, depth, param, removed);
    case Kind::sequence: return walk_list(value, depth, param, removed);
    case Kind::other: break;
  }
  return Ref();
}

// Entry by entry into `out`, from the entry after `pos` of `source` on:
// for dict subclasses, and for a copy once cleaning changes a key. Walking a
// container or storing an entry can run the caller's code (hashing a key),
// which could drop the entry from `source`, so each entry is held first.
void add_entries(PyObject* source, Py_ssize_t pos, PyObject* out, int depth, const char* param,
                 std::size_t& removed) {
  PyObject* key = nullptr;
  PyObject* value = nullptr;
  while (PyDict_Next(source, &pos, &key, &value)) {
    const Ref held_key = Ref::borrow(key);
    const Ref held_value = Ref::borrow(value);
    const Ref clean_key = kind(key) == Kind::text ? changed_str(key, param, removed) : Ref();
    const Ref clean_value = changed(value, depth + 1, param, removed);
    check(PyDict_SetItem(out, clean_key ? clean_key.get() : key, clean_value ? clean_value.get() : value));
  }
}

// A new dict in the original's order. A plain dict starts from a copy,
// which spares building the table: the copy is ours alone, so its entries
// stay alive while they are read, and a value replaced under its own key
// changes neither the keys nor their order. Only text keys are cleaned (a
// tuple key must stay hashable); a key that cleaning changes turns the copy
// into a dict built entry by entry, starting with the entries done so far.
Ref walk_dict(PyObject* d, int depth, const char* param, std::size_t& removed) {
  if (!PyDict_CheckExact(d)) {
    // Subclasses are read through the dict itself, never their own methods.
    Ref out(check(PyDict_New()));
    add_entries(d, 0, out.get(), depth, param, removed);
    return out;
  }
  Ref copy(check(PyDict_Copy(d)));
  Py_ssize_t pos = 0;
  Py_ssize_t done = 0;
  PyObject* key = nullptr;
  PyObject* value = nullptr;
  while (PyDict_Next(copy.get(), &pos, &key, &value)) {
    if (kind(key) == Kind::text) {
      if (Ref clean_key = changed_str(key, param, removed)) {
        Ref built(check(PyDict_New()));
        Py_ssize_t copy_pos = 0;
        PyObject* k = nullptr;
        PyObject* v = nullptr;
        for (Py_ssize_t i = 0; i < done && PyDict_Next(copy.get(), &copy_pos, &k, &v); ++i)
          check(PyDict_SetItem(built.get(), k, v));
        const Ref clean_value = changed(value, depth + 1, param, removed);
        check(PyDict_SetItem(built.get(), clean_key.get(), clean_value ? clean_value.get() : value));
        add_entries(copy.get(), pos, built.get(), depth, param, removed);
        return built;
      }
    }
    if (const Ref clean_value = changed(value, depth + 1, param, removed))
      check(PyDict_SetItem(copy.get(), key, clean_value.get()));
    ++done;
  }
  return copy;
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
    Ref clean = changed(item, depth + 1, param, removed);
    if (clean) check(PyList_SetItem(out.get(), i, clean.release()));
  }
  return out;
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
  Ref clean = changed(payload, 0, param, removed);
  return clean ? std::move(clean) : Ref::borrow(payload);
}

}  // namespace vn::py
