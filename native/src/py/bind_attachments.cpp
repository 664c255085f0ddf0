// Python entry points for sealed attachments.
#include "attachments/seal.hpp"
#include "py/args.hpp"
#include "py/registry.hpp"

namespace vn::py {
namespace {

// Returns attachments::seal(data, secret) as a new bytes object. data is read as bytes and secret
// as text. files_open below takes its two arguments in the same order.
PyObject* files_seal(PyObject*, PyObject* args, PyObject* kwargs) noexcept {
  static const Signature sig("files_seal", {"data", "secret"}, 2);
  return guarded([&] {
    Args a(sig, args, kwargs);
    const auto data = bytes(a[0], "data");
    const auto secret = text(a[1], "secret");
    return new_bytes(attachments::seal(data, secret));
  });
}

PyObject* files_open(PyObject*, PyObject* args, PyObject* kwargs) noexcept {
  static const Signature sig("files_open", {"sealed", "secret"}, 2);
  return guarded([&] {
    Args a(sig, args, kwargs);
    const auto sealed = bytes(a[0], "sealed");
    const auto secret = text(a[1], "secret");
    return new_bytes(attachments::open(sealed, secret));
  });
}

// The && chain stops at the first add_function that returns false, so files_open is registered
// only if files_seal was.
const bool registered =
    add_function(Slot::files_seal, method("files_seal", files_seal, "files_seal(data, secret)\n--\n\n")) &&
    add_function(Slot::files_open, method("files_open", files_open, "files_open(sealed, secret)\n--\n\n"));

}  // namespace
}  // namespace vn::py
