// Python entry point of the change order.
#include "order/change_order.hpp"
#include "py/args.hpp"
#include "py/registry.hpp"
#include "py/results.hpp"

namespace vn::py {
namespace {

// Converts one item of `after`, itself a list of names, so `after` becomes a list of name lists.
std::vector<std::string> texts_item(PyObject* o, const char* param) { return list_of(o, param, text_item); }

PyObject* change_order(PyObject*, PyObject* args, PyObject* kwargs) noexcept {
  static const Signature sig("change_order", {"names", "after"}, 2);
  return guarded([&] {
    Args a(sig, args, kwargs);
    const auto names = list_of(a[0], "names", text_item);
    // Both lists are converted before order::change_order runs, so a type error is raised ahead of
    // any ordering error.
    const auto after = list_of(a[1], "after", texts_item);
    // Each name of the ordered result becomes a new str, in the order change_order returns them.
    return new_list(order::change_order(names, after), [](const std::string& name) { return new_text(name); });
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
