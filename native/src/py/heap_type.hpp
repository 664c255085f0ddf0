// Python classes that wrap one immutable C++ value: the instance layout, the
// deallocator and the heap type. Types carry
// Py_TPFLAGS_IMMUTABLETYPE and instances have no __dict__, so neither takes
// new attributes.
#pragma once
#include "py/python.hpp"

#include <memory>
#include <utility>

#include "py/errors.hpp"

namespace vn::py {

template <class T>
struct Holder {
  PyObject_HEAD
  T* value;
};

template <class T>
const T& held(PyObject* self) noexcept {
  return *reinterpret_cast<Holder<T>*>(self)->value;
}

template <class T>
void dealloc_holder(PyObject* self) noexcept {
  delete reinterpret_cast<Holder<T>*>(self)->value;
  PyTypeObject* type = Py_TYPE(self);
  auto free_slot = reinterpret_cast<freefunc>(PyType_GetSlot(type, Py_tp_free));
  free_slot(self);
  Py_DECREF(type);
}

// A new instance of `type` owning `value`.
template <class T>
PyObject* wrap(PyTypeObject* type, std::unique_ptr<T> value) {
  auto alloc = reinterpret_cast<allocfunc>(PyType_GetSlot(type, Py_tp_alloc));
  PyObject* self = check(alloc(type, 0));
  reinterpret_cast<Holder<T>*>(self)->value = value.release();
  return self;
}

inline constexpr unsigned kImmutableTypeFlags = Py_TPFLAGS_DEFAULT | Py_TPFLAGS_IMMUTABLETYPE;

// Builds a heap type from its shape; null with the exception set on failure.
inline PyObject* make_heap_type(PyType_Spec& shape) noexcept { return PyType_FromSpec(&shape); }

}  // namespace vn::py
