// QR symbols from libqrcodegencpp, drawn as one SVG path of squares. The
// segment is built from the whole byte string, so a NUL does not end it.
#include "qr/svg.hpp"

#include <qrcodegen.hpp>

#include <charconv>
#include <cstdint>
#include <vector>

#include "common/error.hpp"

namespace vn::qr {
namespace {

constexpr int kQuietZone = 4;
constexpr int kMinImage = 200;

// The single segment the text needs: numeric, alphanumeric or bytes, the
// densest mode that holds all of it.
std::vector<qrcodegen::QrSegment> segments(std::string_view text) {
  std::vector<qrcodegen::QrSegment> segs;
  if (text.empty()) return segs;
  const bool has_nul = text.find('\0') != std::string_view::npos;
  const std::string c_text(text);  // NUL-terminated for the mode tests
  if (!has_nul && qrcodegen::QrSegment::isNumeric(c_text.c_str())) {
    segs.push_back(qrcodegen::QrSegment::makeNumeric(c_text.c_str()));
  } else if (!has_nul && qrcodegen::QrSegment::isAlphanumeric(c_text.c_str())) {
    segs.push_back(qrcodegen::QrSegment::makeAlphanumeric(c_text.c_str()));
  } else {
    segs.push_back(qrcodegen::QrSegment::makeBytes(std::vector<std::uint8_t>(text.begin(), text.end())));
  }
  return segs;
}

void append_number(std::string& out, int v) {
  char buf[16];
  const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
  out.append(buf, end);
}

}  // namespace

std::string svg(std::string_view text) {
  std::vector<qrcodegen::QrSegment> segs;
  try {
    segs = segments(text);
    // boostEcl=false: the level stays M even where a higher one would fit.
    const qrcodegen::QrCode code = qrcodegen::QrCode::encodeSegments(
        segs, qrcodegen::QrCode::Ecc::MEDIUM, qrcodegen::QrCode::MIN_VERSION, qrcodegen::QrCode::MAX_VERSION, -1,
        false);
    const int width = code.getSize();
    const int cells = width + 2 * kQuietZone;
    const int module = (kMinImage + cells - 1) / cells;  // at least 1, since cells <= 185
    const int side = cells * module;

    std::string out;
    out.reserve(256 + static_cast<std::size_t>(width) * width * 12);
    out += "<?xml version=\"1.0\" standalone=\"yes\"?><svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\" width=\"";
    append_number(out, side);
    out += "\" height=\"";
    append_number(out, side);
    out += "\" viewBox=\"0 0 ";
    append_number(out, side);
    out += ' ';
    append_number(out, side);
    out += "\" shape-rendering=\"crispEdges\"><rect x=\"0\" y=\"0\" width=\"";
    append_number(out, side);
    out += "\" height=\"";
    append_number(out, side);
    out += "\" fill=\"#ffffff\"/><path fill=\"#000000\" d=\"";
    for (int y = 0; y < width; ++y) {
      for (int x = 0; x < width; ++x) {
        if (!code.getModule(x, y)) continue;
        const int px = (x + kQuietZone) * module;
        const int py = (y + kQuietZone) * module;
        out += 'M';
        append_number(out, px);
        out += ' ';
        append_number(out, py);
        out += 'h';
        append_number(out, module);
        out += 'v';
        append_number(out, module);
        out += 'H';
        append_number(out, px);
        out += 'V';
        append_number(out, py);
      }
    }
    out += "\"/></svg>";
    return out;
  } catch (const qrcodegen::data_too_long&) {
    throw ValueError("too long for a QR code");
  } catch (const std::length_error&) {
    // A segment longer than its length field can say is too long as well.
    throw ValueError("too long for a QR code");
  }
}

}  // namespace vn::qr
