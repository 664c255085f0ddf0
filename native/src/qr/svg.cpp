// QR symbols from libqrcodegencpp, drawn as one SVG path of squares. The
// segment is built from the whole byte string, so a NUL does not end it.
#include "qr/svg.hpp"

#include <qrcodegen.hpp>

#include <charconv>
#include <cstdint>
#include <string_view>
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

void put_part(std::string& out, std::string_view text) { out += text; }
void put_part(std::string& out, char c) { out += c; }
void put_part(std::string& out, int v) {
  char buf[16];
  const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
  out.append(buf, end);
}

// Appends texts, characters and numbers (in decimal) in order.
template <class... Parts>
void put(std::string& out, const Parts&... parts) {
  (put_part(out, parts), ...);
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
    put(out, "<?xml version=\"1.0\" standalone=\"yes\"?><svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\"",
        " width=\"", side, "\" height=\"", side, "\" viewBox=\"0 0 ", side, ' ', side,
        "\" shape-rendering=\"crispEdges\"><rect x=\"0\" y=\"0\" width=\"", side, "\" height=\"", side,
        "\" fill=\"#ffffff\"/><path fill=\"#000000\" d=\"");
    // Each dark module as a closed square: move, right, down, back left, back up.
    for (int y = 0; y < width; ++y) {
      for (int x = 0; x < width; ++x) {
        if (!code.getModule(x, y)) continue;
        const int px = (x + kQuietZone) * module;
        const int py = (y + kQuietZone) * module;
        put(out, 'M', px, ' ', py, 'h', module, 'v', module, 'H', px, 'V', py);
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
