// Python entry point of the RouterOS posture check.
#include "posture/posture.hpp"
#include "py/args.hpp"
#include "py/menus.hpp"
#include "py/registry.hpp"
#include "py/results.hpp"

namespace vn::py {
namespace {

// Builds a 5-tuple in the order rule, severity, item, says, fix. PyTuple_SetItem steals each new
// text, so no Ref is kept for the items.
PyObject* finding_tuple(const posture::Finding& f) {
  Ref t(check(PyTuple_New(5)));
  const std::string* parts[] = {&f.rule, &f.severity, &f.item, &f.says, &f.fix};
  for (Py_ssize_t i = 0; i < 5; ++i) check(PyTuple_SetItem(t.get(), i, new_text(*parts[i])));
  return t.release();
}

PyObject* posture_check(PyObject*, PyObject* args, PyObject* kwargs) noexcept {
  static const Signature sig("posture_check", {"menus"}, 1);
  return guarded([&] {
    Args a(sig, args, kwargs);
    // The menus are converted before the check runs, and each finding becomes one tuple in the
    // returned list.
    return new_list(posture::check(menus_of(a[0], "menus")), finding_tuple);
  });
}

// Registers posture_check under its own slot.
const bool registered = add_function(
    Slot::posture_check,
    method("posture_check", posture_check,
           "posture_check(menus)\n--\n\n"
           "The router's security posture (docs/SECURITY.md): menu path -> its rows as read. Returns\n"
           "(rule, severity, item, says, fix operation or \"\")."));

}  // namespace
}  // namespace vn::py
