// The interpreter's headers, always on the stable (limited) interface.
#pragma once
#ifndef Py_LIMITED_API
#error "the module is built on the limited API only"
#endif
#define PY_SSIZE_T_CLEAN
#include <Python.h>
