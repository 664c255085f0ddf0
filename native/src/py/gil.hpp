// Running long native work without the interpreter lock. The body must not
// touch any Python object; the lock is taken back even when it throws.
//
// Taking the lock back can end the thread: while the interpreter finalises,
// it stops a thread that asks for the lock with pthread_exit, which unwinds
// the stack as a forced unwind. That unwind must be able to pass: the lock
// is taken back in plain code (a forced unwind leaving a destructor, which
// is noexcept, ends the process), `guarded` and the entry points that call
// this are not noexcept, and callers hold no Ref across the call (the
// unwind would release it without the lock); the body's result and
// exception are plain C++ values.
#pragma once
#include "py/python.hpp"

#include <exception>
#include <optional>
#include <type_traits>
#include <utility>

namespace vn::py {

template <class Body>
auto without_gil(Body&& body) {
  using Result = std::invoke_result_t<Body>;
  static_assert(!std::is_void_v<Result> && !std::is_reference_v<Result>);
  std::optional<Result> result;
  std::exception_ptr failure;
  PyThreadState* state = PyEval_SaveThread();
  try {
    result.emplace(std::forward<Body>(body)());
  } catch (...) {
    failure = std::current_exception();
  }
  PyEval_RestoreThread(state);
  if (failure) std::rethrow_exception(failure);
  return std::move(*result);
}

}  // namespace vn::py
