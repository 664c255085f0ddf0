// The module's contents in their order of creation. Each binding file adds
// its functions and classes at their slot; the module's execution step adds
// whatever is registered, in slot order.
#pragma once
#include "py/python.hpp"

namespace vn::py {

// The order in which the module carries its functions, then its classes.
enum class Slot {
  syslog_parse, shape, shape_key, config_diff, routeros_quote, routeros_rest_path,
  routeros_command, posture_check, cloud_plan_class, routeros_self_remove, geo_exposure,
  pdf_render, geo_distance_m, auth_hash_password, auth_hash_with, auth_verify_password,
  auth_needs_rehash, totp_new_secret, totp_verify, totp_code, totp_uri, qr_svg,
  recovery_codes, recovery_hash, recovery_match, egress_host, egress_public, ip_in_ranges,
  files_sniff, files_clean, files_dimensions, files_pdf_text, files_seal, files_open,
  envelope_keypair, envelope_public_of, envelope_sign, envelope_verify, envelope_seal,
  envelope_open, egress_validate, jcs_canonicalize, change_order, egress_loopback_authority,
  ingress_clean, ingress_clean_text,
  // classes
  EgressRules, AliasMatcher, Graph, BackupEncryptor, BackupDecryptor,
};

// Registers a module-level function (a static PyMethodDef that lives for
// the process). Returns true so it can initialise a static.
bool add_function(Slot slot, const PyMethodDef& def) noexcept;

// Registers a class: `make_type` builds its heap type once per process.
using TypeMaker = PyObject* (*)();
bool add_class(Slot slot, const char* name, TypeMaker make_type) noexcept;

// Adds every registered function, then every class, to the module.
int add_all(PyObject* module) noexcept;

// A function entry point taking positional and keyword arguments.
using Entry = PyObject* (*)(PyObject* self, PyObject* args, PyObject* kwargs);
inline PyMethodDef method(const char* name, Entry entry, const char* doc) noexcept {
  return {name, reinterpret_cast<PyCFunction>(reinterpret_cast<void (*)()>(entry)),
          METH_VARARGS | METH_KEYWORDS, doc};
}
// A function entry point that takes no arguments.
using NoArgs = PyObject* (*)(PyObject* self, PyObject* unused);
inline PyMethodDef method_noargs(const char* name, NoArgs entry, const char* doc) noexcept {
  return {name, entry, METH_NOARGS, doc};
}

}  // namespace vn::py
