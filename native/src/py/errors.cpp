// C++ exceptions to Python exceptions, and exception notes.
#include "py/errors.hpp"

#include <exception>
#include <mutex>
#include <new>
#include <string>

#include "common/error.hpp"
#include "py/ref.hpp"

namespace vn::py {

void prepare_thread_for_throws() noexcept {
  // The first use on a thread makes this module's thread-local block and
  // the C++ runtime's exception globals; later calls only read the flag.
  thread_local bool ready = false;
  if (!ready) {
    static_cast<void>(std::uncaught_exceptions());
    ready = true;
  }
}

// When the message text cannot be made, the error from that failure stays set instead, and
// PythonError is still thrown.
void raise(PyObject* type, std::string_view message) {
  Ref text(PyUnicode_FromStringAndSize(message.data(), static_cast<Py_ssize_t>(message.size())));
  if (text) PyErr_SetObject(type, text.get());
  throw PythonError{};
}

void add_note_to_current(std::string_view note) noexcept {
  // Taking the exception out clears the error indicator, so the calls below can run; it is put
  // back at the end whatever happens in between.
  PyObject* exc = PyErr_GetRaisedException();
  if (!exc) return;
  Ref text(PyUnicode_FromStringAndSize(note.data(), static_cast<Py_ssize_t>(note.size())));
  if (text) {
    Ref name(PyUnicode_FromString("add_note"));
    if (name) {
      PyObject* call_args[] = {exc, text.get()};
      Ref done(PyObject_VectorcallMethod(name.get(), call_args,
                                         2 | PY_VECTORCALL_ARGUMENTS_OFFSET, nullptr));
      if (!done) PyErr_Clear();
    }
  } else {
    // A note that cannot be built or added is dropped, so the original exception is what the
    // caller sees.
    PyErr_Clear();
  }
  PyErr_SetRaisedException(exc);
}

// A static local is initialised once, even with several threads. If creation fails, it stays null,
// which the callers below check for.
PyObject* internal_fault_type() noexcept {
  // Created once per process and kept for its lifetime.
  static PyObject* type = PyErr_NewExceptionWithDoc(
      "vostrelane_native.InternalFault",
      "A broken invariant inside vostrelane_native; never expected on any input.",
      PyExc_BaseException, nullptr);
  return type;
}

void set_from_current_exception() noexcept {
  try {
    // Rethrowing sorts the exception in flight by type. std::bad_alloc must come before
    // std::exception, which it derives from.
    throw;
  } catch (const PythonError&) {
    // PythonError promises an error is already set; if none is, InternalFault reports the loss
    // instead of returning null without an error.
    if (!PyErr_Occurred()) PyErr_SetString(internal_fault_type(), "an error was lost");
  } catch (const vn::ValueError& e) {
    PyErr_SetString(PyExc_ValueError, e.what());
  } catch (const vn::KeyError& e) {
    Ref key(PyUnicode_FromStringAndSize(e.key.data(), static_cast<Py_ssize_t>(e.key.size())));
    if (key) PyErr_SetObject(PyExc_KeyError, key.get());
  } catch (const std::bad_alloc&) {
    PyErr_NoMemory();
  } catch (const std::exception& e) {
    if (PyObject* t = internal_fault_type()) PyErr_SetString(t, e.what());
  } catch (...) {
    if (PyObject* t = internal_fault_type()) PyErr_SetString(t, "unknown internal error");
  }
}

}  // namespace vn::py
