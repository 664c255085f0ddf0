// The drawing primitives, written exactly as readers expect them.
#include "pdf/page_builder.hpp"

#include <charconv>

#include "pdf/strings.hpp"

namespace vn::pdf {

// to_chars ignores the locale, so the decimal point is always ".". Worked: -0.001 at 2 decimals
// first reads "-0.00" and the step below turns it into "0.00".
void append_number(std::string& out, double v, int decimals) {
  char buf[400];
  const auto res = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, decimals);
  std::string_view s(buf, static_cast<std::size_t>(res.ptr - buf));
  // A value that rounds to zero from below reads as zero, not "-0.00".
  if (s.size() > 1 && s[0] == '-' && s.find_first_not_of("0.", 1) == std::string_view::npos) s.remove_prefix(1);
  out.append(s);
}

namespace {

void append_rgb(std::string& out, Rgb c) {
  append_number(out, c.r, 3);
  out += ' ';
  append_number(out, c.g, 3);
  out += ' ';
  append_number(out, c.b, 3);
}

}  // namespace

void append_text(std::string& out, Rgb colour, Font font, double size, double x, double y, std::string_view text) {
  append_rgb(out, colour);
  // F1 and F2 are the names render gives Helvetica and Helvetica-Bold in every page's resources;
  // "rg" sets the fill colour that text is painted in.
  out += font == Font::bold ? " rg BT /F2 " : " rg BT /F1 ";
  append_number(out, size, 1);
  out += " Tf ";
  append_number(out, x, 2);
  out += ' ';
  append_number(out, y, 2);
  out += " Td ";
  append_page_string(out, text);
  out += " Tj ET\n";
}

void append_rule(std::string& out, double grey, double y) {
  append_number(out, grey, 3);
  // A half-point grey stroke from the left margin at x 50 to the right margin at 545.28.
  out += " G 0.5 w 50.00 ";
  append_number(out, y, 2);
  out += " m 545.28 ";
  append_number(out, y, 2);
  out += " l S\n";
}

void append_shade(std::string& out, double grey, double x, double y, double w, double h) {
  append_number(out, grey, 3);
  // "g" sets the grey fill and "re f" fills the rectangle whose lower-left corner is at x, y.
  out += " g ";
  append_number(out, x, 2);
  out += ' ';
  append_number(out, y, 2);
  out += ' ';
  append_number(out, w, 2);
  out += ' ';
  append_number(out, h, 2);
  out += " re f\n";
}

void PageBuilder::lines(const std::vector<std::string>& lines, double x, Rgb colour, Font font, double size,
                        double line_height) {
  for (const auto& line : lines) {
    // Checking room before the step keeps every baseline at or above the bottom limit; a line that
    // would pass it goes to a new page at kTop minus line_height.
    ensure(line_height);
    y -= line_height;
    text(colour, font, size, x, y, line);
  }
}

}  // namespace vn::pdf
