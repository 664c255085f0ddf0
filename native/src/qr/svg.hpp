// QR codes (ISO/IEC 18004) as SVG images: level M, the smallest version that
// fits, modules scaled to an image at least 200 pixels wide.
#pragma once
#include <string>
#include <string_view>

namespace vn::qr {

// Throws ValueError "too long for a QR code".
std::string svg(std::string_view text);

}  // namespace vn::qr
