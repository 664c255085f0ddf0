// Reading the keys and values of rows read in place as text: exact str
// (or None, for a value) with a UTF-8 form. Anything else, or a lone
// surrogate, throws NotPlain and sends the call to the general reading,
// which converts in order and raises the error where conversion meets it.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "diff/config_diff.hpp"
#include "py/python.hpp"

namespace vn::py {

// Thrown when a row read in place turns out to hold other than such texts:
// the caller then reads every row the general way.
struct NotPlain {};

[[noreturn]] void not_plain();  // clears any error the reading set, throws NotPlain

// An exact str as its UTF-8 text.
inline std::string_view plain_text(PyObject* o) {
  if (!PyUnicode_CheckExact(o)) not_plain();
  Py_ssize_t n = 0;
  const char* s = PyUnicode_AsUTF8AndSize(o, &n);
  if (!s) not_plain();  // no UTF-8 form: the general reading raises that error in its place
  return {s, static_cast<std::size_t>(n)};
}
// None as the empty text, else as plain_text.
inline std::string_view plain_value(PyObject* o) { return o == Py_None ? std::string_view{} : plain_text(o); }

// Checks keys and values, remembering the objects already read: rows share
// their key objects field by field, and often value objects too (settings
// such as "yes", or a reading copied from another). Nothing is freed while
// rows are read in place, so an object seen stays the one read.
class TextChecks {
 public:
  // Whether two keys at one field position have the same text. Readings
  // parsed apart hold one key object per name each, so a pair found equal
  // there is remembered as a pair.
  bool same_keys(PyObject* a, PyObject* b, std::size_t position) {
    KeyPair& seen = keys_[position % kKeys];
    if (seen.a == a && seen.b == b) return true;
    if (a != b && plain_text(a) != plain_text(b)) return false;
    if (a == b) plain_text(a);
    seen = {a, b};
    return true;
  }
  void value(PyObject* value) {
    if (value == Py_None) return;
    PyObject*& seen = values_[slot(value) % kValues];
    if (seen == value) return;
    plain_text(value);
    seen = value;
  }

  // An identity read from `object` earlier in the call, or null: the
  // readings often share identity objects, read then once for both.
  const diff::Id* id(PyObject* object) const noexcept {
    const KnownId& known = ids_[slot(object) % kIds];
    return known.object == object ? &known.id : nullptr;
  }
  void read_id(PyObject* object, const diff::Id& id) noexcept {
    ids_[slot(object) % kIds] = {object, id};
    values_[slot(object) % kValues] = object;
  }

 private:
  static std::size_t slot(PyObject* o) noexcept { return reinterpret_cast<std::uintptr_t>(o) >> 4; }
  static constexpr std::size_t kKeys = 32;
  static constexpr std::size_t kValues = 512;
  static constexpr std::size_t kIds = 64;
  struct KnownId {
    PyObject* object = nullptr;
    diff::Id id{};
  };
  struct KeyPair {
    PyObject* a = nullptr;
    PyObject* b = nullptr;
  };
  KeyPair keys_[kKeys];
  PyObject* values_[kValues] = {};
  KnownId ids_[kIds];
};

}  // namespace vn::py
