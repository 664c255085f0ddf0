// Python entry point for QR images.
#include "py/args.hpp"
#include "py/registry.hpp"
#include "qr/svg.hpp"

namespace vn::py {
namespace {

// Takes one text and returns the generated SVG as a new str.
PyObject* qr_svg(PyObject*, PyObject* args, PyObject* kwargs) noexcept {
  static const Signature sig("qr_svg", {"text"}, 1);
  return guarded([&] {
    Args a(sig, args, kwargs);
    return new_text(qr::svg(text(a[0], "text")));
  });
}

// Registers qr_svg under its slot.
const bool registered = add_function(Slot::qr_svg, method("qr_svg", qr_svg, "qr_svg(text)\n--\n\n"));

}  // namespace
}  // namespace vn::py
