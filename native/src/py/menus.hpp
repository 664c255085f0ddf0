// Reading a device's menus (menu path -> rows, each row field -> value,
// all text) from Python into the posture check's plain form.
#pragma once
#include "posture/posture.hpp"
#include "py/python.hpp"

namespace vn::py {

posture::Menus menus_of(PyObject* o, const char* param);

}  // namespace vn::py
