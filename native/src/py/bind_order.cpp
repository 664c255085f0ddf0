// Python entry point of the change order.
#include "order/change_order.hpp"
#include "py/args.hpp"
#include "py/registry.hpp"

namespace vn::py {
namespace {

std::vector<std::string> texts_item(PyObject* o, const char* param) { return list_of(o, param, text_item); }

PyObject* change_order(PyObject*, PyObject* args, PyObject* kwargs) noexcept {
  static const Signature sig("change_order", {"names", "after"}, 2);
  return guarded([&] {
    Args a(sig, args, kwargs);
    const auto names = list_of(a[0], "names", text_item);
    const auto after = list_of(a[1], "after", texts_item);
    const auto ordered = order::change_order(names, after);
    Ref out(check(PyList_New(static_cast<Py_ssize_t>(ordered.size()))));
    for (std::size_t i = 0; i < ordered.size(); ++i)
      check(PyList_SetItem(out.get(), static_cast<Py_ssize_t>(i), new_text(ordered[i])));
    return out.release();
  });
}

const bool registered = add_function(
    Slot::change_order,
    method("change_order", change_order,
           "change_order(names, after)\n--\n\n"
           "The order of changes planned together (D553): `names` in declaration order, `after[i]` what change "
           "`i` waits for.\n"
           "Returns the names in an order that keeps every wait; ValueError names a loop, an unknown name or a "
           "duplicate."));

}  // namespace
}  // namespace vn::py
