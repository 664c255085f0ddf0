// Python class AliasMatcher: building and searching run without the
// interpreter lock.
// Those entry points are not noexcept: see py/gil.hpp.
#include <memory>

#include "aliases/matcher.hpp"
#include "py/args.hpp"
#include "py/gil.hpp"
#include "py/heap_type.hpp"
#include "py/registry.hpp"

namespace vn::py {
namespace {

using aliases::Matcher;

PyObject* matcher_new(PyTypeObject* type, PyObject* args, PyObject* kwargs) {
  // Only `patterns` is required. `fold` and `collapse` default to true when omitted; an explicit
  // None is not treated as omitted, so truth refuses it.
  static const Signature sig("AliasMatcher", {"patterns", "fold", "collapse"}, 1);
  return guarded([&] {
    Args a(sig, args, kwargs);
    // Patterns are copied into owned strings while the lock is held, so building never touches
    // Python objects.
    const auto patterns = list_of(a[0], "patterns", text_item);
    // The check for null tells an omitted argument from one that was passed.
    const bool fold = a[1] ? truth(a[1], "fold") : true;
    const bool collapse = a[2] ? truth(a[2], "collapse") : true;
    auto matcher = without_gil([&] { return std::make_unique<Matcher>(patterns, fold, collapse); });
    return wrap(type, std::move(matcher));
  });
}

PyObject* candidates(PyObject* self, PyObject* args, PyObject* kwargs) {
  static const Signature sig("candidates", {"text"}, 1);
  return guarded([&] {
    Args a(sig, args, kwargs);
    // The text's UTF-8 form belongs to the str object, which the caller
    // keeps alive for the whole call.
    const auto text_view = text(a[0], "text");
    const Matcher& m = held<Matcher>(self);
    const auto found = without_gil([&] { return m.candidates(text_view); });
    // The list is sized up front and each slot is set once. Each Ref releases its int after
    // PyTuple_Pack has taken its own reference.
    Ref list(check(PyList_New(static_cast<Py_ssize_t>(found.size()))));
    for (std::size_t i = 0; i < found.size(); ++i) {
      Ref start(new_int(found[i].start));
      Ref end(new_int(found[i].end));
      Ref pattern(new_int(found[i].pattern));
      PyObject* triple = check(PyTuple_Pack(3, start.get(), end.get(), pattern.get()));
      PyList_SetItem(list.get(), static_cast<Py_ssize_t>(i), triple);  // steals triple
    }
    // Hands the list's only reference to the caller.
    return list.release();
  });
}

PyObject* occurs(PyObject* self, PyObject* args, PyObject* kwargs) {
  static const Signature sig("occurs", {"text"}, 1);
  return guarded([&] {
    Args a(sig, args, kwargs);
    const auto text_view = text(a[0], "text");
    const Matcher& m = held<Matcher>(self);
    const bool found = without_gil([&] { return m.occurs(text_view); });
    return new_bool(found);
  });
}

// The "name($self, text)\n--\n\n" form gives Python the method's signature; the all-null entry
// ends the table.
PyMethodDef methods[] = {
    method("candidates", candidates,
           "candidates($self, text)\n--\n\n"
           "Every occurrence of every pattern, overlapping: (start, end, pattern index), offsets in characters."),
    method("occurs", occurs,
           "occurs($self, text)\n--\n\n"
           "Whether any pattern occurs anywhere in `text`, with no word boundaries."),
    {nullptr, nullptr, 0, nullptr},
};

PyObject* make_matcher_type() {
  static PyType_Slot slots[] = {
      {Py_tp_doc, const_cast<char*>(
                      "AliasMatcher(patterns, fold=True, collapse=True)\n--\n\n"
                      "Every known alias as one automaton (masking and its fail-closed check, D550). `fold`: "
                      "compare as Python's\n"
                      "case-insensitive regex does; `collapse`: a run of whitespace is one space on both sides.")},
      {Py_tp_new, reinterpret_cast<void*>(matcher_new)},
      {Py_tp_dealloc, reinterpret_cast<void*>(dealloc_holder<Matcher>)},
      {Py_tp_methods, methods},
      {0, nullptr},
  };
  // Each instance is a Holder<Matcher>; dealloc_holder<Matcher> is the type's tp_dealloc slot.
  static PyType_Spec type_shape = {"vostrelane_native.AliasMatcher", sizeof(Holder<Matcher>), 0, kImmutableTypeFlags,
                             slots};
  return make_heap_type(type_shape);
}

// Runs during static initialization; the value records the registration and is not read here.
const bool registered = add_class(Slot::AliasMatcher, "AliasMatcher", make_matcher_type);

}  // namespace
}  // namespace vn::py
