// Python entry points of the message shapes.
#include "py/args.hpp"
#include "py/registry.hpp"
#include "shape/shape.hpp"

namespace vn::py {
namespace {

// Returns shape::shape of the message text as a new str.
PyObject* shape(PyObject*, PyObject* args, PyObject* kwargs) noexcept {
  static const Signature sig("shape", {"message"}, 1);
  return guarded([&] {
    Args a(sig, args, kwargs);
    return new_text(shape::shape(text(a[0], "message")));
  });
}

// Returns shape::shape_key of the given shape text as a new str.
PyObject* shape_key(PyObject*, PyObject* args, PyObject* kwargs) noexcept {
  static const Signature sig("shape_key", {"shape_text"}, 1);
  return guarded([&] {
    Args a(sig, args, kwargs);
    return new_text(shape::shape_key(text(a[0], "shape_text")));
  });
}

// With &&, shape_key is registered only if registering shape returns true.
const bool registered =
    add_function(Slot::shape, method("shape", shape, "shape(message)\n--\n\n")) &&
    add_function(Slot::shape_key, method("shape_key", shape_key, "shape_key(shape_text)\n--\n\n"));

}  // namespace
}  // namespace vn::py
