// Fuzz target: the QR encoder on any text up to the largest symbol. The
// answer is an SVG document or "too long for a QR code".
#include "common/error.hpp"
#include "fuzz_input.hpp"
#include "qr/svg.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view in = fuzz::view(data, size);
  if (!fuzz::text(in)) return 0;
  try {
    const std::string svg = vn::qr::svg(in);
    fuzz::check(svg.starts_with("<svg") || svg.starts_with("<?xml"));
    fuzz::check(svg.ends_with("</svg>") || svg.ends_with("</svg>\n"));
  } catch (const vn::ValueError& e) {
    fuzz::check(std::string_view(e.what()) == "too long for a QR code");
    fuzz::check(size > 2000);  // every text up to this fits the largest symbol at level M
  }
  return 0;
}
