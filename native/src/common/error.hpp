// Typed errors of the module's plain C++ code; py/ turns each into its
// Python exception. Messages are the exact texts callers see.
#pragma once
#include <stdexcept>
#include <string>

namespace vn {

// The caller's input was refused: becomes ValueError.
struct ValueError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// An unknown name was looked up: becomes KeyError with `key` as its argument.
struct KeyError : std::runtime_error {
  explicit KeyError(std::string key) : std::runtime_error(key), key(std::move(key)) {}
  std::string key;
};

// A broken invariant, never expected on any input: becomes the module's
// internal-fault exception, which derives from BaseException.
struct InternalFault : std::logic_error {
  using std::logic_error::logic_error;
};

}  // namespace vn
