// The module definition and its single execution step (multi-phase
// initialisation): functions, then classes, then __version__.
#include "py/errors.hpp"
#include "py/openssl_exit.hpp"
#include "py/registry.hpp"

namespace {

int exec_module(PyObject* module) noexcept {
  if (!PyModule_Check(module)) {
    PyErr_SetString(PyExc_TypeError, "vostrelane_native must be executed on a module object");
    return -1;
  }
  if (!vn::py::internal_fault_type()) return -1;
  vn::py::prepare_openssl_exit();
  if (vn::py::add_all(module) < 0) return -1;
  return PyModule_AddStringConstant(module, "__version__", "0.1.0");
}

PyModuleDef_Slot slots[] = {
    {Py_mod_exec, reinterpret_cast<void*>(exec_module)},
    {0, nullptr},
};

PyModuleDef definition = {
    PyModuleDef_HEAD_INIT,
    "vostrelane_native",
    "",       // the module's docstring is empty
    0,        // no per-module state
    nullptr,  // no method table: functions are added by the execution step
    slots,
    nullptr,
    nullptr,
    nullptr,
};

}  // namespace

extern "C" __attribute__((visibility("default"))) PyObject* PyInit_vostrelane_native() {
  return PyModuleDef_Init(&definition);
}
