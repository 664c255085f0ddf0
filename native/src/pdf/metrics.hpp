// Text widths in the two standard fonts the renderer uses, from the core
// font metrics of Helvetica and Helvetica-Bold.
#pragma once
#include <string_view>

namespace vn::pdf {

enum class Font { regular, bold };  // F1 Helvetica, F2 Helvetica-Bold

// A character's width in thousandths of the font size.
int char_width(char32_t c, Font font) noexcept;

// The width of UTF-8 text, in points, at `size`.
double text_width(std::string_view text, Font font, double size) noexcept;

// Width of U+0020..U+007E in Helvetica as its AFM gives it (WinAnsi glyphs,
// so 0x27 is quotesingle and 0x60 is grave); used by the text extractor too.
int helvetica_ascii_width(char c, bool bold) noexcept;

}  // namespace vn::pdf
