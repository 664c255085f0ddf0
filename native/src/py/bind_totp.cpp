// Python entry points for one-time codes and their provisioning URI.
#include "py/args.hpp"
#include "py/registry.hpp"
#include "totp/totp.hpp"

namespace vn::py {
namespace {

// Takes no arguments, as it is registered with method_noargs; like every entry point here,
// `guarded` turns a C++ exception into the Python one and returns null.
PyObject* totp_new_secret(PyObject*, PyObject*) noexcept {
  return guarded([&] { return new_text(totp::new_secret()); });
}

PyObject* totp_verify(PyObject*, PyObject* args, PyObject* kwargs) noexcept {
  // Built once on first call; the docstring gives last_step a default of None, so it is the one
  // parameter a caller may leave out.
  static const Signature sig("totp_verify", {"secret", "code", "unix_time", "last_step"}, 3);
  return guarded([&] {
    Args a(sig, args, kwargs);
    const auto secret = text(a[0], "secret");
    const auto code = text(a[1], "code");
    const uint64_t unix_time = whole_unsigned(a[2], "unix_time");
    std::optional<uint64_t> last_step;
    // When last_step is left out, the optional stays empty and verify receives no previous step.
    if (!absent(a[3])) last_step = whole_unsigned(a[3], "last_step");
    const auto step = totp::verify(secret, code, unix_time, last_step);
    // A code that verify does not accept gives None; an accepted one gives the step number that
    // verify returned, as a Python int.
    if (!step) return new_none();
    return check(PyLong_FromUnsignedLongLong(*step));
  });
}

PyObject* totp_code(PyObject*, PyObject* args, PyObject* kwargs) noexcept {
  static const Signature sig("totp_code", {"secret", "unix_time"}, 2);
  return guarded([&] {
    Args a(sig, args, kwargs);
    const auto secret = text(a[0], "secret");
    const uint64_t unix_time = whole_unsigned(a[1], "unix_time");
    return new_text(totp::code(secret, unix_time));
  });
}

PyObject* totp_uri(PyObject*, PyObject* args, PyObject* kwargs) noexcept {
  static const Signature sig("totp_uri", {"secret", "issuer", "account"}, 3);
  return guarded([&] {
    Args a(sig, args, kwargs);
    const auto secret = text(a[0], "secret");
    const auto issuer = text(a[1], "issuer");
    const auto account = text(a[2], "account");
    return new_text(totp::uri(secret, issuer, account));
  });
}

// add_function runs during static initialisation; the && chain stops at the first false, so later
// functions are not added. Each docstring's "name(...)\n--\n\n" head is where CPython reads the
// text signature.
const bool registered =
    add_function(Slot::totp_new_secret,
                 method_noargs("totp_new_secret", totp_new_secret, "totp_new_secret()\n--\n\n")) &&
    add_function(Slot::totp_verify, method("totp_verify", totp_verify,
                                           "totp_verify(secret, code, unix_time, last_step=None)\n--\n\n")) &&
    add_function(Slot::totp_code, method("totp_code", totp_code, "totp_code(secret, unix_time)\n--\n\n")) &&
    add_function(Slot::totp_uri, method("totp_uri", totp_uri, "totp_uri(secret, issuer, account)\n--\n\n"));

}  // namespace
}  // namespace vn::py
