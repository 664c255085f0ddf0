// Glyphs are grouped by writing direction (in quarter turns), turned so the
// baseline runs along +x, clustered into lines by baseline height, and
// ordered by position along the line. A gap wider than a fraction of the
// font size reads as a space.
#include "pdf/text/page_text.hpp"

#include <algorithm>
#include <cmath>

#include "common/utf8.hpp"

namespace vn::pdf::text {
namespace {

// Gaps wider than this share of the font size are word breaks: narrower
// than the narrowest interword space, wider than kerning.
constexpr double kSpaceGap = 0.15;
// Baselines closer than this share of the font size are the same line.
constexpr double kSameLine = 0.5;

struct Placed {
  double x, y, end, size;
  std::size_t index;  // in content order
};

int quarter_turns(const Glyph& g) {
  const double angle = std::atan2(g.dir_y, g.dir_x);
  if (!std::isfinite(angle)) return 0;
  const long q = std::lround(angle / (M_PI / 2));
  return static_cast<int>(((q % 4) + 4) % 4);
}

// Coordinates in the frame where this direction's baseline runs along +x.
void to_frame(int turns, double x, double y, double& fx, double& fy) {
  switch (turns) {
    case 1: fx = y, fy = -x; break;
    case 2: fx = -x, fy = -y; break;
    case 3: fx = -y, fy = x; break;
    default: fx = x, fy = y; break;
  }
}

bool is_space(char32_t c) { return c == ' ' || c == 0xA0 || c == '\t'; }

// Characters a reader searches for: ligatures spelled out, controls dropped.
void append_clean(std::u32string& line, const std::u32string& text) {
  for (char32_t c : text) {
    switch (c) {
      case 0xFB00: line += U"ff"; continue;
      case 0xFB01: line += U"fi"; continue;
      case 0xFB02: line += U"fl"; continue;
      case 0xFB03: line += U"ffi"; continue;
      case 0xFB04: line += U"ffl"; continue;
      default: break;
    }
    if (is_space(c)) {
      if (!line.empty() && line.back() != U' ') line += U' ';  // runs of spaces read as one
    } else if (c >= 0x20 && !(c >= 0x7F && c <= 0x9F) && c != 0xFEFF) {
      line += c;
    }
  }
}

std::u32string line_text(const std::vector<Glyph>& glyphs, std::vector<Placed>& line) {
  std::stable_sort(line.begin(), line.end(), [](const Placed& a, const Placed& b) { return a.x < b.x; });
  std::u32string out;
  const Placed* prev = nullptr;
  for (const Placed& p : line) {
    const Glyph& g = glyphs[p.index];
    if (g.text.empty()) continue;
    if (prev) {
      const Glyph& pg = glyphs[prev->index];
      const double size = std::max(prev->size, p.size);
      // The same character drawn twice in place (a cheap bold) counts once.
      if (pg.text == g.text && std::fabs(p.x - prev->x) < 0.05 * size && std::fabs(p.y - prev->y) < 0.05 * size) {
        continue;
      }
      if (p.x - prev->end > kSpaceGap * size && !out.empty() && !is_space(out.back()) && !is_space(g.text.front())) {
        out += U' ';
      }
    }
    append_clean(out, g.text);
    prev = &p;
  }
  while (!out.empty() && out.back() == U' ') out.pop_back();
  std::size_t lead = 0;
  while (lead < out.size() && out[lead] == U' ') ++lead;
  return out.substr(lead);
}

}  // namespace

std::string page_text(const std::vector<Glyph>& glyphs) {
  std::vector<Placed> by_turn[4];
  for (std::size_t i = 0; i < glyphs.size(); ++i) {
    const Glyph& g = glyphs[i];
    if (!std::isfinite(g.x) || !std::isfinite(g.y) || !std::isfinite(g.advance)) continue;
    const int turns = quarter_turns(g);
    Placed p{};
    to_frame(turns, g.x, g.y, p.x, p.y);
    // The advance along the baseline, as seen in the turned frame.
    double ex, ey;
    to_frame(turns, g.x + g.dir_x * g.advance, g.y + g.dir_y * g.advance, ex, ey);
    p.end = ex;
    p.size = std::isfinite(g.size) ? std::fabs(g.size) : 0;
    p.index = i;
    by_turn[turns].push_back(p);
  }
  std::string out;
  for (auto& placed : by_turn) {
    std::stable_sort(placed.begin(), placed.end(), [](const Placed& a, const Placed& b) { return a.y > b.y; });
    std::size_t start = 0;
    while (start < placed.size()) {
      const double top = placed[start].y;
      double size = placed[start].size;
      std::size_t end = start + 1;
      while (end < placed.size() && top - placed[end].y <= kSameLine * std::max(size, placed[end].size)) {
        size = std::max(size, placed[end].size);
        ++end;
      }
      std::vector<Placed> line(placed.begin() + static_cast<std::ptrdiff_t>(start),
                               placed.begin() + static_cast<std::ptrdiff_t>(end));
      const std::u32string text = line_text(glyphs, line);
      if (!text.empty()) {
        if (!out.empty()) out += '\n';
        for (char32_t c : text) utf8::append(out, c);
      }
      start = end;
    }
  }
  return out;
}

}  // namespace vn::pdf::text
