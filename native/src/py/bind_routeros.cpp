// Python entry points of the RouterOS command builder.
#include "py/args.hpp"
#include "py/registry.hpp"
#include "routeros/routeros.hpp"

namespace vn::py {
namespace {

// Returns nullopt when absent(o) holds, so an absent id stays distinct from an empty string.
std::optional<std::string_view> optional_text(PyObject* o, const char* param) {
  if (absent(o)) return std::nullopt;
  return text(o, param);
}

// Returns routeros::quote's result for one text value.
PyObject* routeros_quote(PyObject*, PyObject* args, PyObject* kwargs) noexcept {
  static const Signature sig("routeros_quote", {"value"}, 1);
  return guarded([&] {
    Args a(sig, args, kwargs);
    return new_text(routeros::quote(text(a[0], "value")));
  });
}

// Only `menu` is required; an omitted or absent `id` reaches rest_path as nullopt.
PyObject* routeros_rest_path(PyObject*, PyObject* args, PyObject* kwargs) noexcept {
  static const Signature sig("routeros_rest_path", {"menu", "id"}, 1);
  return guarded([&] {
    Args a(sig, args, kwargs);
    const auto menu = text(a[0], "menu");
    const auto id = optional_text(a[1], "id");
    return new_text(routeros::rest_path(menu, id));
  });
}

// Converts a (name, value) pair of texts into one Field.
routeros::Field field_item(PyObject* o, const char* param) {
  const auto pair = tuple_of(o, param, 2);
  return {std::string(text(pair[0], param)), std::string(text(pair[1], param))};
}

// All four arguments must be given, though `id` may still be an absent value, which becomes
// nullopt. Arguments are converted in order, so the first bad one is the one reported.
PyObject* routeros_command(PyObject*, PyObject* args, PyObject* kwargs) noexcept {
  static const Signature sig("routeros_command", {"menu", "verb", "id", "fields"}, 4);
  return guarded([&] {
    Args a(sig, args, kwargs);
    const auto menu = text(a[0], "menu");
    const auto verb = text(a[1], "verb");
    const auto id = optional_text(a[2], "id");
    const auto fields = list_of(a[3], "fields", field_item);
    return new_text(routeros::command(menu, verb, id, fields));
  });
}

// Returns routeros::self_remove's text for the given name.
PyObject* routeros_self_remove(PyObject*, PyObject* args, PyObject* kwargs) noexcept {
  static const Signature sig("routeros_self_remove", {"name"}, 1);
  return guarded([&] {
    Args a(sig, args, kwargs);
    return new_text(routeros::self_remove(text(a[0], "name")));
  });
}

// Chained with &&: once an add_function returns false, the later ones are not called.
const bool registered =
    add_function(Slot::routeros_quote,
                 method("routeros_quote", routeros_quote, "routeros_quote(value)\n--\n\n")) &&
    add_function(Slot::routeros_rest_path,
                 method("routeros_rest_path", routeros_rest_path, "routeros_rest_path(menu, id=None)\n--\n\n")) &&
    add_function(Slot::routeros_command, method("routeros_command", routeros_command,
                                                "routeros_command(menu, verb, id, fields)\n--\n\n")) &&
    add_function(Slot::routeros_self_remove,
                 method("routeros_self_remove", routeros_self_remove, "routeros_self_remove(name)\n--\n\n"));

}  // namespace
}  // namespace vn::py
