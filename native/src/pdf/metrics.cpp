// Width tables of Helvetica and Helvetica-Bold for printable ASCII, and the
// fixed widths the renderer gives everything else.
#include "pdf/metrics.hpp"

#include <array>

#include "common/utf8.hpp"
#include "pdf/strings.hpp"

namespace vn::pdf {
namespace {

using AsciiWidths = std::array<short, 95>;  // U+0020 .. U+007E

constexpr AsciiWidths kHelvetica = {
    278, 278, 355, 556, 556, 889, 667, 191, 333, 333, 389, 584, 278, 333, 278, 278,   // space .. /
    556, 556, 556, 556, 556, 556, 556, 556, 556, 556, 278, 278, 584, 584, 584, 556,   // 0 .. ?
    1015, 667, 667, 722, 722, 667, 611, 778, 722, 278, 500, 667, 556, 833, 722, 778,  // @ .. O
    667, 778, 722, 667, 611, 722, 667, 944, 667, 667, 611, 278, 278, 278, 469, 556,   // P .. _
    333, 556, 556, 500, 556, 556, 278, 556, 556, 222, 222, 500, 222, 833, 556, 556,   // ` .. o
    556, 556, 333, 500, 278, 556, 500, 722, 500, 500, 500, 334, 260, 334, 584,        // p .. ~
};

constexpr AsciiWidths kHelveticaBold = {
    278, 333, 474, 556, 556, 889, 722, 238, 333, 333, 389, 584, 278, 333, 278, 278,  // space .. /
    556, 556, 556, 556, 556, 556, 556, 556, 556, 556, 333, 333, 584, 584, 584, 611,  // 0 .. ?
    975, 722, 722, 722, 722, 667, 611, 778, 722, 278, 556, 722, 611, 833, 722, 778,  // @ .. O
    667, 778, 722, 667, 611, 722, 667, 944, 667, 667, 611, 333, 278, 333, 584, 556,  // P .. _
    333, 556, 611, 556, 611, 556, 333, 611, 611, 278, 278, 556, 278, 889, 611, 611,  // ` .. o
    611, 611, 389, 556, 333, 611, 556, 778, 556, 556, 500, 389, 280, 389, 584,       // p .. ~
};

}  // namespace

int helvetica_ascii_width(char c, bool bold) noexcept {
  const auto& table = bold ? kHelveticaBold : kHelvetica;
  return table[static_cast<unsigned char>(c) - 0x20];
}

int char_width(char32_t c, Font font) noexcept {
  const bool bold = font == Font::bold;
  if (c >= 0x20 && c <= 0x7E) return helvetica_ascii_width(static_cast<char>(c), bold);
  if (c >= 0xA0 && c <= 0xFF) return 556;
  if (c == 0x2192) return 584;  // drawn as the greater-than sign
  if (c == 0x20AC || win_ansi_byte(c) != 0) return 556;
  return bold ? 611 : 556;  // drawn as a question mark
}

double text_width(std::string_view text, Font font, double size) noexcept {
  long units = 0;
  std::size_t pos = 0;
  while (pos < text.size()) units += char_width(utf8::next(text, pos), font);
  return static_cast<double>(units) * size / 1000.0;
}

}  // namespace vn::pdf
