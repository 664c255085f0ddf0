// Python entry points of the egress policy, and the class EgressRules.
#include <memory>

#include "egress/policy.hpp"
#include "py/args.hpp"
#include "py/heap_type.hpp"
#include "py/registry.hpp"

namespace vn::py {
namespace {

using egress::Rules;

// Turns a Verdict into the tuple (allowed, host, reason). Each part is owned by a Ref until
// PyTuple_Pack takes its own reference.
PyObject* verdict(const egress::Verdict& v) {
  Ref allowed(new_bool(v.allowed));
  Ref host(new_text(v.host));
  Ref reason(new_text(v.reason));
  return check(PyTuple_Pack(3, allowed.get(), host.get(), reason.get()));
}

// All three arguments must be lists of texts, converted before the Rules object is built. wrap
// then gives the unique_ptr to a new instance of type.
PyObject* rules_new(PyTypeObject* type, PyObject* args, PyObject* kwargs) noexcept {
  static const Signature sig("EgressRules", {"attached", "listed", "ranges"}, 3);
  return guarded([&] {
    Args a(sig, args, kwargs);
    const auto attached = list_of(a[0], "attached", text_item);
    const auto listed = list_of(a[1], "listed", text_item);
    const auto ranges = list_of(a[2], "ranges", text_item);
    return wrap(type, std::make_unique<Rules>(attached, listed, ranges));
  });
}

// Takes the same inputs and returns the same tuple shape as egress_public. The verdict comes from
// the Rules this instance was built with, not from egress::decide_public.
PyObject* decide(PyObject* self, PyObject* args, PyObject* kwargs) noexcept {
  static const Signature sig("decide", {"address", "resolved"}, 2);
  return guarded([&] {
    Args a(sig, args, kwargs);
    const auto address = text(a[0], "address");
    const auto resolved = list_of(a[1], "resolved", text_item);
    return verdict(held<Rules>(self).decide(address, resolved));
  });
}

PyObject* egress_public(PyObject*, PyObject* args, PyObject* kwargs) noexcept {
  static const Signature sig("egress_public", {"address", "resolved"}, 2);
  return guarded([&] {
    Args a(sig, args, kwargs);
    const auto address = text(a[0], "address");
    const auto resolved = list_of(a[1], "resolved", text_item);
    return verdict(egress::decide_public(address, resolved));
  });
}

// host_of returns an optional. When it finds no host, the result is None rather than a str.
PyObject* egress_host(PyObject*, PyObject* args, PyObject* kwargs) noexcept {
  static const Signature sig("egress_host", {"address"}, 1);
  return guarded([&] {
    Args a(sig, args, kwargs);
    const auto host = egress::host_of(text(a[0], "address"));
    return host ? new_text(*host) : new_none();
  });
}

// The range texts are converted on every call. Nothing is kept between calls, unlike EgressRules,
// which holds its ranges in its Rules.
PyObject* ip_in_ranges(PyObject*, PyObject* args, PyObject* kwargs) noexcept {
  static const Signature sig("ip_in_ranges", {"ip", "ranges"}, 2);
  return guarded([&] {
    Args a(sig, args, kwargs);
    const auto ip = text(a[0], "ip");
    const auto ranges = list_of(a[1], "ranges", text_item);
    return new_bool(egress::ip_in_ranges(ip, ranges));
  });
}

// None means validate found nothing to refuse. Otherwise the refusal text is returned as a str.
PyObject* egress_validate(PyObject*, PyObject* args, PyObject* kwargs) noexcept {
  static const Signature sig("egress_validate", {"entry"}, 1);
  return guarded([&] {
    Args a(sig, args, kwargs);
    const auto refusal = egress::validate(text(a[0], "entry"));
    return refusal ? new_text(*refusal) : new_none();
  });
}

PyObject* egress_loopback_authority(PyObject*, PyObject* args, PyObject* kwargs) noexcept {
  static const Signature sig("egress_loopback_authority", {"authority"}, 1);
  return guarded([&] {
    Args a(sig, args, kwargs);
    return new_bool(egress::loopback_authority(text(a[0], "authority")));
  });
}

// Method table for EgressRules, ended by the all-null sentinel entry that CPython reads as its
// end.
PyMethodDef methods[] = {
    method("decide", decide,
           "decide($self, address, resolved)\n--\n\n"
           "(allowed, host, reason) for connecting to `address`, which resolves to `resolved` addresses."),
    {nullptr, nullptr, 0, nullptr},
};

PyObject* make_rules_type() {
  // The slots and the spec are statics, built on the first call. dealloc_holder<Rules> is the
  // deallocator paired with the Holder layout given as the size below.
  static PyType_Slot slots[] = {
      {Py_tp_doc, const_cast<char*>("EgressRules(attached, listed, ranges)\n--\n\n"
                                    "What the organisation allows the platform to reach: attached systems, listed "
                                    "hosts, attached ranges.")},
      {Py_tp_new, reinterpret_cast<void*>(rules_new)},
      {Py_tp_dealloc, reinterpret_cast<void*>(dealloc_holder<Rules>)},
      {Py_tp_methods, methods},
      {0, nullptr},
  };
  // Instances take the size of Holder<Rules>, the layout that rules_new fills through wrap and
  // that decide reads through held.
  static PyType_Spec type_shape = {"vostrelane_native.EgressRules", sizeof(Holder<Rules>), 0, kImmutableTypeFlags, slots};
  return make_heap_type(type_shape);
}

// The && chain stops at the first failed registration. The EgressRules class is added only if all
// five functions before it were.
const bool registered =
    add_function(Slot::egress_host,
                 method("egress_host", egress_host,
                        "egress_host(address)\n--\n\n"
                        "The host of an address as the egress check compares it (lower case, punycode), or None.")) &&
    add_function(Slot::egress_public,
                 method("egress_public", egress_public,
                        "egress_public(address, resolved)\n--\n\n"
                        "(allowed, host, reason) for reading a public web page in research (docs/STORE.md section "
                        "3).")) &&
    add_function(Slot::ip_in_ranges,
                 method("ip_in_ranges", ip_in_ranges,
                        "ip_in_ranges(ip, ranges)\n--\n\n"
                        "Is this address inside any of these ranges (the office networks)?")) &&
    add_function(Slot::egress_validate,
                 method("egress_validate", egress_validate,
                        "egress_validate(entry)\n--\n\n"
                        "None when an administrator's entry (host, *.domain, or network range) is valid, else why "
                        "not.")) &&
    add_function(Slot::egress_loopback_authority,
                 method("egress_loopback_authority", egress_loopback_authority,
                        "egress_loopback_authority(authority)\n--\n\n"
                        "Whether an HTTP Host header names this computer itself (the local runtime's DNS-rebinding "
                        "guard, D560).")) &&
    add_class(Slot::EgressRules, "EgressRules", make_rules_type);

}  // namespace
}  // namespace vn::py
