// Collects the module's functions and classes from the binding files.
#include "py/registry.hpp"

#include <algorithm>
#include <vector>

#include "py/ref.hpp"

namespace vn::py {
namespace {

struct FunctionEntry {
  Slot slot;
  PyMethodDef def;
};
struct ClassEntry {
  Slot slot;
  const char* name;
  TypeMaker make_type;
  PyObject* type;  // built on first import, kept for the process
};

// Function-local statics: registration runs in static initialisers of
// other files, whose order is unspecified.
std::vector<FunctionEntry>& functions() {
  static std::vector<FunctionEntry> v;
  return v;
}
std::vector<ClassEntry>& classes() {
  static std::vector<ClassEntry> v;
  return v;
}

}  // namespace

bool add_function(Slot slot, const PyMethodDef& def) noexcept {
  functions().push_back({slot, def});
  return true;
}

bool add_class(Slot slot, const char* name, TypeMaker make_type) noexcept {
  classes().push_back({slot, name, make_type, nullptr});
  return true;
}

int add_all(PyObject* module) noexcept {
  // The method table must outlive every function object made from it.
  static std::vector<PyMethodDef> table = [] {
    auto entries = functions();
    std::stable_sort(entries.begin(), entries.end(),
                     [](const auto& a, const auto& b) { return a.slot < b.slot; });
    std::vector<PyMethodDef> defs;
    for (const auto& e : entries) defs.push_back(e.def);
    defs.push_back({nullptr, nullptr, 0, nullptr});
    return defs;
  }();
  if (PyModule_AddFunctions(module, table.data()) < 0) return -1;

  auto& cls = classes();
  std::stable_sort(cls.begin(), cls.end(), [](const auto& a, const auto& b) { return a.slot < b.slot; });
  for (auto& c : cls) {
    if (!c.type) {
      c.type = c.make_type();
      if (!c.type) return -1;
    }
    if (PyModule_AddObjectRef(module, c.name, c.type) < 0) return -1;
  }
  return 0;
}

}  // namespace vn::py
