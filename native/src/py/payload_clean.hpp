// Walking a decoded JSON payload (dicts, lists, tuples, strings and other
// values) to remove invisible characters from every key and string.
#pragma once
#include <cstddef>

#include "py/python.hpp"
#include "py/ref.hpp"

namespace vn::py {

// A str without invisible characters: the same object when it has none.
Ref clean_str(PyObject* s, const char* param, std::size_t& removed);

// The cleaned payload (new containers, unchanged strings and scalars the
// same objects); raises ValueError beyond the nesting limit.
Ref clean_payload(PyObject* payload, const char* param, std::size_t& removed);

}  // namespace vn::py
