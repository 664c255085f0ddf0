// Block by block down the page, as the document's style fixes it.
#include "pdf/layout.hpp"

#include <cmath>

#include "pdf/wrap.hpp"

namespace vn::pdf {
namespace {

// Spacing for one kind of text block, in points: font size, how far each wrapped line moves the
// cursor down, and the gap left after the block.
struct TextStyle {
  Font font;
  double size;
  Rgb colour;
  double line_height;
  double after;
};

// Only the five text kinds reach here; the default is the paragraph style, 9.5-point regular on
// 13-point lines.
TextStyle style_of(BlockType type) {
  switch (type) {
    case BlockType::title: return {Font::bold, 18, kDark, 23, 4};
    case BlockType::subtitle: return {Font::regular, 10, kGrey, 13.5, 6};
    case BlockType::heading: return {Font::bold, 12, kAccent, 15, 3};
    case BlockType::note: return {Font::regular, 8.5, kGrey, 11.5, 4};
    default: return {Font::regular, 9.5, kDark, 13, 5};
  }
}

void lay_out_text(const Block& block, PageBuilder& page) {
  const TextStyle s = style_of(block.type);
  if (block.type == BlockType::heading) {
    // Asking for 40 points before the 10-point gap moves a heading near the bottom limit to a new
    // page together with its first line and rule.
    page.ensure(40);
    page.y -= 10;
  }
  page.lines(wrap(block.text, s.font, s.size, kTextWidth), kLeft, s.colour, s.font, s.size, s.line_height);
  page.y -= s.after;
  if (block.type == BlockType::heading) {
    // The rule sits at the cursor after the 3-point gap; 3 more points then separate it from the
    // next block.
    page.rule(0.75, page.y);
    page.y -= 3;
  }
}

void lay_out_kv(const Block& block, PageBuilder& page) {
  for (const auto& [key, value] : block.pairs) {
    // Values start at x 200, so a wrap width of 345.28 ends them at the right margin, 545.28.
    const auto lines = wrap(value, Font::regular, 9.5, 345.28);
    page.ensure(13.0 * static_cast<double>(lines.size()));
    // The key's baseline is 13 points below the cursor, where the value's first line lands, since
    // lines() steps down before drawing.
    page.text(kGrey, Font::bold, 9, kLeft, page.y - 13, key);
    page.lines(lines, 200, kDark, Font::regular, 9.5, 13);
  }
  page.y -= 5;
}

void lay_out_bullets(const Block& block, PageBuilder& page) {
  for (const auto& item : block.items) {
    // Items start at x 64, so 481.28 points also ends them at the right margin.
    const auto lines = wrap(item, Font::regular, 9.5, 481.28);
    page.ensure(13);
    page.text(kAccent, Font::regular, 9.5, 52, page.y - 13, "\xE2\x80\xA2");
    page.lines(lines, 64, kDark, Font::regular, 9.5, 13);
  }
  page.y -= 5;
}

}  // namespace

std::vector<std::string> lay_out(const std::vector<Block>& blocks) {
  PageBuilder page;
  for (const Block& block : blocks) {
    switch (block.type) {
      case BlockType::title:
      case BlockType::subtitle:
      case BlockType::heading:
      case BlockType::paragraph:
      case BlockType::note:
        lay_out_text(block, page);
        break;
      case BlockType::kv:
        lay_out_kv(block, page);
        break;
      case BlockType::bullets:
        lay_out_bullets(block, page);
        break;
      case BlockType::table:
        lay_out_table(block, page);
        break;
      case BlockType::spacer:
        // A height that is not a number would put "nan" into the page.
        page.y -= std::isfinite(block.height) ? block.height : 0.0;
        break;
    }
  }
  return std::move(page.pages());
}

}  // namespace vn::pdf
