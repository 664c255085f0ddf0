// Running long native work without the interpreter lock. The body must not
// touch any Python object; the lock is taken back even when it throws.
#pragma once
#include "py/python.hpp"

#include <utility>

namespace vn::py {

template <class Body>
decltype(auto) without_gil(Body&& body) {
  struct Restore {
    PyThreadState* state;
    ~Restore() { PyEval_RestoreThread(state); }
  } restore{PyEval_SaveThread()};
  return std::forward<Body>(body)();
}

}  // namespace vn::py
