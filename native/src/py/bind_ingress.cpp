// Python entry points of ingress cleaning.
#include "ingress/invisible.hpp"
#include "py/args.hpp"
#include "py/payload_clean.hpp"
#include "py/registry.hpp"

namespace vn::py {
namespace {

// Packs `first` with the count as a 2-tuple. PyTuple_Pack takes its own references, so both Refs
// release theirs on return.
PyObject* pair(Ref first, std::size_t removed) {
  Ref count(new_int(static_cast<int64_t>(removed)));
  return check(PyTuple_Pack(2, first.get(), count.get()));
}

// clean_payload writes the number of characters it removed into `removed`; the tuple pairs the
// cleaned payload with that count.
PyObject* ingress_clean(PyObject*, PyObject* args, PyObject* kwargs) noexcept {
  static const Signature sig("ingress_clean", {"payload"}, 1);
  return guarded([&] {
    Args a(sig, args, kwargs);
    std::size_t removed = 0;
    Ref cleaned = clean_payload(a[0], "payload", removed);
    return pair(std::move(cleaned), removed);
  });
}

PyObject* ingress_clean_text(PyObject*, PyObject* args, PyObject* kwargs) noexcept {
  static const Signature sig("ingress_clean_text", {"text"}, 1);
  return guarded([&] {
    Args a(sig, args, kwargs);
    const auto cleaned = ingress::clean_text(text(a[0], "text"));
    // The cleaned text becomes a new str, paired with the count ingress::clean_text reports.
    return pair(Ref(new_text(cleaned.text)), cleaned.removed);
  });
}

// With &&, ingress_clean_text is registered only if the first add_function returns true.
const bool registered =
    add_function(Slot::ingress_clean,
                 method("ingress_clean", ingress_clean,
                        "ingress_clean(payload)\n--\n\n"
                        "A payload (dicts, lists and strings, as JSON) without the characters a person cannot see, "
                        "and how many were\n"
                        "removed: keys and values, in their order. A string without any is the same object (no "
                        "copy).")) &&
    add_function(Slot::ingress_clean_text,
                 method("ingress_clean_text", ingress_clean_text,
                        "ingress_clean_text(text)\n--\n\n"
                        "One text without the characters a person cannot see, and how many were removed."));

}  // namespace
}  // namespace vn::py
