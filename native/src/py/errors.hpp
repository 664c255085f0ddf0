// The boundary between C++ and Python: every entry point runs its body
// through `guarded`, which turns a C++ exception into the Python one.
#pragma once
#include "py/python.hpp"

#include <cxxabi.h>

#include <string_view>

namespace vn::py {

// Thrown when a Python exception is already set and should propagate.
struct PythonError {};

// Throws PythonError when `p` is null (a C API call failed).
inline PyObject* check(PyObject* p) {
  if (!p) throw PythonError{};
  return p;
}
inline void check(int status) {
  if (status < 0) throw PythonError{};
}

// Raises a Python exception of `type` with a UTF-8 message and unwinds.
[[noreturn]] void raise(PyObject* type, std::string_view message);

// Adds a note (PEP 678) to the exception currently set.
void add_note_to_current(std::string_view note) noexcept;

// The module's internal-fault exception type (derives from BaseException).
PyObject* internal_fault_type() noexcept;

// Sets the Python exception for the C++ exception in flight; call only in a
// catch block.
void set_from_current_exception() noexcept;

// Sets up what the C++ runtime keeps per thread for exceptions (its
// thread-local data is made on first use), so that a thread's first throw,
// which may be std::bad_alloc when memory is short, needs no memory.
void prepare_thread_for_throws() noexcept;

// Only a forced unwind leaves it: the interpreter ending this thread while
// it waits for the lock (py/gil.hpp). So it is not noexcept, which would
// turn that unwind into the end of the process.
// A forced unwind carries no C++ exception object, so the handler below binds
// its reference to null; UBSan's null check would stop on that binding.
template <class Body>
__attribute__((no_sanitize("null"))) PyObject* guarded(Body&& body) {
  prepare_thread_for_throws();
  try {
    return body();
  } catch (abi::__forced_unwind&) {
    throw;  // the thread is being ended (see py/gil.hpp): let the unwind pass
  } catch (...) {
    set_from_current_exception();
    return nullptr;
  }
}

}  // namespace vn::py
