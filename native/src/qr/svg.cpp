// QR symbols from libqrcodegencpp, drawn as one SVG path of squares. The
// segment is built from the whole byte string, so a NUL does not end it.
#include "qr/svg.hpp"

#include <qrcodegen.hpp>

#include <charconv>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

#include "common/error.hpp"
#include "qr/mask.hpp"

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
    const auto draw = [&](int mask) {
      return qrcodegen::QrCode::encodeSegments(segs, qrcodegen::QrCode::Ecc::MEDIUM, qrcodegen::QrCode::MIN_VERSION,
                                               qrcodegen::QrCode::MAX_VERSION, mask, false);
    };
    // Drawn once with mask 0, then again with the mask the library's own
    // choice would pick, which is found much faster than the library finds it.
    qrcodegen::QrCode code = draw(0);
    if (const int mask = best_mask(code); mask != 0) code = draw(mask);
    const int width = code.getSize();
    const int cells = width + 2 * kQuietZone;
    const int module = (kMinImage + cells - 1) / cells;  // at least 1, since cells <= 185
    const int side = cells * module;

    std::string out;
    put(out, "<?xml version=\"1.0\" standalone=\"yes\"?><svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\"",
        " width=\"", side, "\" height=\"", side, "\" viewBox=\"0 0 ", side, ' ', side,
        "\" shape-rendering=\"crispEdges\"><rect x=\"0\" y=\"0\" width=\"", side, "\" height=\"", side,
        "\" fill=\"#ffffff\"/><path fill=\"#000000\" d=\"");
    // Each dark module as a closed square: move, right, down, back left, back
    // up. Squares are written straight into the text: a coordinate has at
    // most three digits (side <= 385), so eight bytes are always copied and
    // the text advances by the real length.
    struct Number {
      char digits[8] = {};
      std::size_t size = 0;
    };
    const auto number = [](int v) {
      Number n;
      n.size = static_cast<std::size_t>(std::to_chars(n.digits, n.digits + sizeof n.digits, v).ptr - n.digits);
      return n;
    };
    std::vector<Number> at(static_cast<std::size_t>(width));
    for (int i = 0; i < width; ++i) at[static_cast<std::size_t>(i)] = number((i + kQuietZone) * module);
    const Number step = number(module);
    const std::size_t head = out.size();
    const std::size_t square_max = 40;  // M, H, V, h, v, space and five numbers
    out.resize(head + static_cast<std::size_t>(width) * width * square_max + 8);
    char* w = out.data() + head;
    const auto put_number = [&w](const Number& n) {
      std::memcpy(w, n.digits, sizeof n.digits);
      w += n.size;
    };
    for (int y = 0; y < width; ++y) {
      const Number& py = at[static_cast<std::size_t>(y)];
      for (int x = 0; x < width; ++x) {
        if (!code.getModule(x, y)) continue;
        const Number& px = at[static_cast<std::size_t>(x)];
        *w++ = 'M';
        put_number(px);
        *w++ = ' ';
        put_number(py);
        *w++ = 'h';
        put_number(step);
        *w++ = 'v';
        put_number(step);
        *w++ = 'H';
        put_number(px);
        *w++ = 'V';
        put_number(py);
      }
    }
    out.resize(static_cast<std::size_t>(w - out.data()));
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
