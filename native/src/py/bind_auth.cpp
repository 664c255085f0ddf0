// Python entry points for password hashes and recovery codes. The scrypt
// work runs without the interpreter lock.
// Those entry points are not noexcept: see py/gil.hpp.
#include "auth/passwords.hpp"
#include "auth/recovery.hpp"
#include "py/args.hpp"
#include "py/gil.hpp"
#include "py/openssl_exit.hpp"
#include "py/registry.hpp"

namespace vn::py {
namespace {

// The salt takes bytes, a bytearray, or a sequence of integers 0 to 255.
std::string salt_bytes(PyObject* o, const char* param) {
  if (PyBytes_Check(o)) return std::string(bytes(o, param));
  if (PyByteArray_Check(o)) {
    // The bytearray is copied with its explicit size, so any zero bytes inside it are kept.
    return std::string(PyByteArray_AsString(o), static_cast<std::size_t>(PyByteArray_Size(o)));
  }
  // A str is also a sequence, so it is refused here instead of being read as a list of characters.
  // Any object that is not bytes, bytearray or a sequence is refused too.
  if (PyUnicode_Check(o) || !PySequence_Check(o)) refuse_type(param, "bytes", o);
  const auto values = list_of(o, param, [](PyObject* item, const char* p) {
    // Each item must be a whole number from 0 to 255 before it is narrowed to char. For example,
    // [1, 255] becomes the two bytes 0x01 and 0xFF, and 256 is refused.
    return static_cast<char>(whole(item, p, 0, 255));
  });
  return std::string(values.begin(), values.end());
}

PyObject* auth_hash_password(PyObject*, PyObject* args, PyObject* kwargs) {
  static const Signature sig("auth_hash_password", {"password"}, 1);
  return guarded([&] {
    Args a(sig, args, kwargs);
    const auto password = text(a[0], "password");
    // The password is already a C++ value before the lock is dropped. The lambda touches no Python
    // object, and its string result becomes a str only after without_gil returns.
    const auto stored = without_gil([&] {
      const OpensslWork work;
      return auth::hash_password(password);
    });
    return new_text(stored);
  });
}

PyObject* auth_hash_with(PyObject*, PyObject* args, PyObject* kwargs) {
  static const Signature sig("auth_hash_with", {"password", "salt", "log_n", "r", "p"}, 5);
  return guarded([&] {
    Args a(sig, args, kwargs);
    const auto password = text(a[0], "password");
    // salt_bytes always returns an owned std::string. The hashing therefore reads no Python buffer
    // while the lock is released.
    const std::string salt = salt_bytes(a[1], "salt");
    // whole_unsigned caps log_n at 255 and caps r and p at UINT32_MAX. They fill ScryptParams in
    // the order log_n, r, p.
    const auth::ScryptParams params{whole_unsigned(a[2], "log_n", 255), whole_unsigned(a[3], "r", UINT32_MAX),
                                    whole_unsigned(a[4], "p", UINT32_MAX)};
    const auto stored = without_gil([&] {
      const OpensslWork work;
      return auth::hash_with(password, salt, params);
    });
    return new_text(stored);
  });
}

PyObject* auth_verify_password(PyObject*, PyObject* args, PyObject* kwargs) {
  static const Signature sig("auth_verify_password", {"password", "stored"}, 2);
  return guarded([&] {
    Args a(sig, args, kwargs);
    const auto password = text(a[0], "password");
    const auto stored = text(a[1], "stored");
    // The check yields a plain bool inside the lock-free section. It becomes a Python bool only
    // after the lock is back.
    const bool ok = without_gil([&] {
      const OpensslWork work;
      return auth::verify_password(password, stored);
    });
    return new_bool(ok);
  });
}

// Unlike the three calls above, this one does not release the lock around its work.
PyObject* auth_needs_rehash(PyObject*, PyObject* args, PyObject* kwargs) noexcept {
  static const Signature sig("auth_needs_rehash", {"stored"}, 1);
  return guarded([&] {
    Args a(sig, args, kwargs);
    return new_bool(auth::needs_rehash(text(a[0], "stored")));
  });
}

PyObject* recovery_codes(PyObject*, PyObject* args, PyObject* kwargs) noexcept {
  static const Signature sig("recovery_codes", {"n"}, 0);
  return guarded([&] {
    Args a(sig, args, kwargs);
    // The signature's 0 lets n be omitted. a[0] is then null, and ten codes are made, which
    // matches the "n=10" in the docstring.
    const uint64_t n = a[0] ? whole_unsigned(a[0], "n") : 10;
    const auto codes = auth::recovery_codes(n);
    // PyList_Append takes its own reference to each item, and the item's Ref then drops the one
    // from new_text. list is handed to the caller only after every code has been appended.
    Ref list(check(PyList_New(0)));
    for (const auto& c : codes) {
      Ref item(new_text(c));
      check(PyList_Append(list.get(), item.get()));
    }
    return list.release();
  });
}

PyObject* recovery_hash(PyObject*, PyObject* args, PyObject* kwargs) noexcept {
  static const Signature sig("recovery_hash", {"code"}, 1);
  return guarded([&] {
    Args a(sig, args, kwargs);
    return new_text(auth::recovery_hash(text(a[0], "code")));
  });
}

PyObject* recovery_match(PyObject*, PyObject* args, PyObject* kwargs) noexcept {
  static const Signature sig("recovery_match", {"code", "hashes"}, 2);
  return guarded([&] {
    Args a(sig, args, kwargs);
    const auto code = text(a[0], "code");
    const auto hashes = list_of(a[1], "hashes", text_item);
    const auto found = auth::recovery_match(code, hashes);
    // found holds the position of the matching entry in hashes, returned as an int. It is None
    // when no entry matches.
    return found ? new_int(static_cast<int64_t>(*found)) : new_none();
  });
}

// The && chain stops at the first add_function that returns false, so later entry points are
// registered only if every earlier one was.
const bool registered =
    add_function(Slot::auth_hash_password,
                 method("auth_hash_password", auth_hash_password, "auth_hash_password(password)\n--\n\n")) &&
    add_function(Slot::auth_hash_with, method("auth_hash_with", auth_hash_with,
                                              "auth_hash_with(password, salt, log_n, r, p)\n--\n\n")) &&
    add_function(Slot::auth_verify_password, method("auth_verify_password", auth_verify_password,
                                                    "auth_verify_password(password, stored)\n--\n\n")) &&
    add_function(Slot::auth_needs_rehash,
                 method("auth_needs_rehash", auth_needs_rehash, "auth_needs_rehash(stored)\n--\n\n")) &&
    add_function(Slot::recovery_codes, method("recovery_codes", recovery_codes, "recovery_codes(n=10)\n--\n\n")) &&
    add_function(Slot::recovery_hash, method("recovery_hash", recovery_hash, "recovery_hash(code)\n--\n\n")) &&
    add_function(Slot::recovery_match,
                 method("recovery_match", recovery_match, "recovery_match(code, hashes)\n--\n\n"));

}  // namespace
}  // namespace vn::py
