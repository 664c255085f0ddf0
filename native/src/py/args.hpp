// Reading a call's arguments: the interpreter's own parser checks counts and
// names (so its wording is the usual one), then one converter per kind of
// parameter turns each object into a native value. Every refusal carries the
// note "while processing '{parameter}'".
#pragma once
#include "py/python.hpp"

#include <array>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "py/errors.hpp"
#include "py/ref.hpp"

namespace vn::py {

inline constexpr int kMaxParams = 8;

// A function's parameters: names in order, the first `required` mandatory.
class Signature {
 public:
  Signature(const char* function, std::initializer_list<const char*> params, int required);
  const char* format() const noexcept { return format_.c_str(); }
  char** keywords() const noexcept { return const_cast<char**>(keywords_.data()); }
  int count() const noexcept { return static_cast<int>(keywords_.size()) - 1; }
  const char* param(int i) const noexcept { return keywords_[i]; }

 private:
  std::string format_;
  std::vector<const char*> keywords_;
};

// The objects of one call; an omitted optional parameter reads as nullptr.
// The objects are borrowed from the caller, alive for the whole call.
class Args {
 public:
  Args(const Signature& sig, PyObject* args, PyObject* kwargs);
  PyObject* operator[](int i) const noexcept { return objects_[i]; }
  const char* name(int i) const noexcept { return sig_.param(i); }

 private:
  const Signature& sig_;
  std::array<PyObject*, kMaxParams> objects_{};
};

// Adds the parameter note to the exception that is set, and unwinds.
[[noreturn]] void refuse(const char* param);
// Raises TypeError "expected {expected}, got {type of o}" for `param`.
[[noreturn]] void refuse_type(const char* param, std::string_view expected, PyObject* o);

// Converters, one per word of the conversion table.
std::string_view text(PyObject* o, const char* param);
std::string_view bytes(PyObject* o, const char* param);
bool truth(PyObject* o, const char* param);
double number(PyObject* o, const char* param);
int64_t whole(PyObject* o, const char* param, int64_t lo = INT64_MIN, int64_t hi = INT64_MAX);
uint64_t whole_unsigned(PyObject* o, const char* param, uint64_t hi = UINT64_MAX);
PyObject* dict(PyObject* o, const char* param);
PyObject* a_list(PyObject* o, const char* param);
// A tuple of exactly n items, borrowed: they live as long as the tuple is held.
std::vector<PyObject*> tuple_of(PyObject* o, const char* param, Py_ssize_t n);

inline bool absent(PyObject* o) noexcept { return o == nullptr || o == Py_None; }

// A list of X: any sequence but str, each item read with `item`. Items may
// be temporaries of the iterator, so `item` must return an owning value
// (std::string rather than a view, for example).
template <class Item>
auto list_of(PyObject* o, const char* param, Item&& item) {
  using T = decltype(item(o, param));
  if (PyUnicode_Check(o) || !PySequence_Check(o)) refuse_type(param, "a sequence", o);
  Ref iter(PyObject_GetIter(o));
  if (!iter) refuse(param);
  std::vector<T> out;
  while (true) {
    Ref next(PyIter_Next(iter.get()));
    if (!next) {
      if (PyErr_Occurred()) refuse(param);
      break;
    }
    out.push_back(item(next.get(), param));
  }
  return out;
}

// Item readers for list_of.
inline std::string text_item(PyObject* o, const char* param) { return std::string(text(o, param)); }

// Results.
PyObject* new_text(std::string_view s);
PyObject* new_interned_text(std::string_view s);  // the interpreter's one str of that text
PyObject* new_bytes(std::string_view s);
PyObject* new_bool(bool v);
PyObject* new_int(int64_t v);
PyObject* new_float(double v);
PyObject* new_none();

}  // namespace vn::py
