// Fuzz target: canonical JSON on any text. Beyond memory safety it checks
// what canonicalization promises: a refusal is a "not JSON: " message with a
// position, and the canonical form of a canonical form is itself.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "common/error.hpp"
#include "jcs/canonical.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view in(reinterpret_cast<const char*>(data), size);
  std::string canonical;
  try {
    canonical = vn::jcs::canonicalize(in);
  } catch (const vn::ValueError& e) {
    const std::string_view message = e.what();
    if (message.substr(0, 10) != "not JSON: " || message.find(" at line ") == std::string_view::npos)
      __builtin_trap();
    return 0;
  }
  if (vn::jcs::canonicalize(canonical) != canonical) __builtin_trap();
  return 0;
}
