// The payload walk. Only hashing a non-text key can run the caller's code,
// so every object is held while it is read and lists are read by index with
// their length checked each time.
#include "py/payload_clean.hpp"

#include "common/error.hpp"
#include "ingress/invisible.hpp"
#include "py/args.hpp"

namespace vn::py {
namespace {

Ref walk(PyObject* value, int depth, const char* param, std::size_t& removed);

Ref walk_dict(PyObject* d, int depth, const char* param, std::size_t& removed) {
  Ref out(check(PyDict_New()));
  Py_ssize_t pos = 0;
  PyObject* key = nullptr;
  PyObject* value = nullptr;
  while (PyDict_Next(d, &pos, &key, &value)) {
    Ref held_key = Ref::borrow(key);
    Ref held_value = Ref::borrow(value);
    // Only text keys are cleaned: a tuple key must stay hashable.
    Ref clean_key = PyUnicode_Check(key) ? clean_str(key, param, removed) : held_key;
    Ref clean_value = walk(held_value.get(), depth + 1, param, removed);
    check(PyDict_SetItem(out.get(), clean_key.get(), clean_value.get()));
  }
  return out;
}

Ref walk_list(PyObject* seq, int depth, const char* param, std::size_t& removed) {
  const bool is_list = PyList_Check(seq);
  Ref out(check(PyList_New(0)));
  for (Py_ssize_t i = 0;; ++i) {
    const Py_ssize_t size = is_list ? PyList_Size(seq) : PyTuple_Size(seq);
    if (i >= size) break;
    Ref item = Ref::borrow(is_list ? PyList_GetItem(seq, i) : PyTuple_GetItem(seq, i));
    check(item.get());
    Ref clean = walk(item.get(), depth + 1, param, removed);
    check(PyList_Append(out.get(), clean.get()));
  }
  return out;
}

Ref walk(PyObject* value, int depth, const char* param, std::size_t& removed) {
  if (depth > ingress::kMaxDepth) throw ValueError(ingress::kTooDeep);
  if (PyUnicode_Check(value)) return clean_str(value, param, removed);
  if (PyDict_Check(value)) return walk_dict(value, depth, param, removed);
  if (PyList_Check(value) || PyTuple_Check(value)) return walk_list(value, depth, param, removed);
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
  return walk(payload, 0, param, removed);
}

}  // namespace vn::py
