// Fuzz target: PDF text extraction must give text or its one ValueError,
// never crash, hang or touch memory it does not own.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "common/error.hpp"
#include "pdf/text/extract.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view pdf(reinterpret_cast<const char*>(data), size);
  try {
    vn::pdf::text::extract_pages(pdf);
  } catch (const vn::ValueError& e) {
    if (std::string_view(e.what()).rfind("this PDF could not be read: ", 0) != 0) __builtin_trap();
  }
  return 0;
}
