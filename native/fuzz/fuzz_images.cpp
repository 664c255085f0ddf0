// Fuzz target: sniffing, cleaning and picture sizes on any bytes. Beyond
// memory safety it checks what cleaning promises: the kind is kept, nothing
// grows, and cleaning what is already clean changes nothing.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "common/error.hpp"
#include "files/clean.hpp"
#include "files/dimensions.hpp"
#include "files/sniff.hpp"

using namespace vn::files;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view in(reinterpret_cast<const char*>(data), size);
  const auto kind = sniff(in);
  try {
    dimensions(in);
    if (!kind) __builtin_trap();  // a refused file must raise
  } catch (const vn::ValueError&) {
    if (kind) __builtin_trap();
  }
  std::string cleaned;
  try {
    cleaned = clean(in);
  } catch (const vn::ValueError&) {
    return 0;
  }
  const auto kept = sniff(cleaned);
  if (!kept || kept->format != kind->format) __builtin_trap();
  if (cleaned.size() > in.size()) __builtin_trap();
  if (clean(cleaned) != cleaned) __builtin_trap();
  return 0;
}
