// Python entry point of the cloud plan classes.
#include "cloud/plan_class.hpp"
#include "py/args.hpp"
#include "py/registry.hpp"

namespace vn::py {
namespace {

// Each change must be a 2-tuple of a text and a list of texts. For example, ("a.b", ["create"])
// becomes a Change with address "a.b" and one action.
cloud::Change change_item(PyObject* o, const char* param) {
  const auto pair = tuple_of(o, param, 2);
  return {std::string(text(pair[0], param)), list_of(pair[1], param, text_item)};
}

PyObject* cloud_plan_class(PyObject*, PyObject* args, PyObject* kwargs) noexcept {
  static const Signature sig("cloud_plan_class", {"changes"}, 1);
  return guarded([&] {
    Args a(sig, args, kwargs);
    const auto result = cloud::classify(list_of(a[0], "changes", change_item));
    // PyList_SetItem steals the reference from new_text, so that str needs no Ref. PyTuple_Pack
    // takes its own references, and the three Refs drop theirs when the lambda ends.
    Ref reasons(check(PyList_New(1)));
    check(PyList_SetItem(reasons.get(), 0, new_text(result.reason)));
    Ref risk(new_text(result.risk));
    Ref reversibility(new_text(result.reversibility));
    return check(PyTuple_Pack(3, risk.get(), reversibility.get(), reasons.get()));
  });
}

const bool registered = add_function(
    Slot::cloud_plan_class,
    method("cloud_plan_class", cloud_plan_class,
           "cloud_plan_class(changes)\n--\n\n"
           "An OpenTofu plan's class (docs/CLOUD.md): (address, actions) -> (risk, reversibility, reasons)."));

}  // namespace
}  // namespace vn::py
