// Python entry point for canonical JSON.
#include "jcs/canonical.hpp"
#include "py/args.hpp"
#include "py/registry.hpp"

namespace vn::py {
namespace {

// Takes one text argument and returns jcs::canonicalize's result as a new str.
PyObject* jcs_canonicalize(PyObject*, PyObject* args, PyObject* kwargs) noexcept {
  static const Signature sig("jcs_canonicalize", {"text"}, 1);
  return guarded([&] {
    Args a(sig, args, kwargs);
    return new_text(jcs::canonicalize(text(a[0], "text")));
  });
}

// Registers jcs_canonicalize under its own slot, with its docstring.
const bool registered = add_function(
    Slot::jcs_canonicalize,
    method("jcs_canonicalize", jcs_canonicalize,
           "jcs_canonicalize(text)\n--\n\nRFC 8785 (JCS): the canonical form of a JSON text, the exact bytes ZIR "
           "hashes and signs (docs/ZIR-SPEC.md)."));

}  // namespace
}  // namespace vn::py
