// From characters placed on a page to its text: lines from baselines, words
// from the gaps between characters. Pure geometry, no PDF objects.
#pragma once
#include <string>
#include <vector>

namespace vn::pdf::text {

// One shown character in page space.
struct Glyph {
  double x, y;          // origin on the baseline
  double dir_x, dir_y;  // unit vector along the baseline
  double advance;       // distance to the next character's origin
  double size;          // the font size as drawn
  std::u32string text;
};

// Lines top to bottom and left to right within each writing direction
// (upright text first), joined by line feeds, as UTF-8.
std::string page_text(const std::vector<Glyph>& glyphs);

}  // namespace vn::pdf::text
