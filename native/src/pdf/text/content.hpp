// Running a page's content stream for its text: the graphics and text
// state operators, the text-showing operators and forms drawn with Do.
#pragma once
#include <qpdf/QPDFObjectHandle.hh>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "pdf/text/font.hpp"
#include "pdf/text/page_text.hpp"

namespace vn::pdf::text {

// Fonts read once per document, by object.
using FontCache = std::map<QPDFObjGen, std::shared_ptr<const Font>>;

struct Matrix {
  double a = 1, b = 0, c = 0, d = 1, e = 0, f = 0;
  // this × m: first this, then m.
  Matrix then(const Matrix& m) const noexcept {
    return {a * m.a + b * m.c,       a * m.b + b * m.d,       c * m.a + d * m.c,
            c * m.b + d * m.d,       e * m.a + f * m.c + m.e, e * m.b + f * m.d + m.f};
  }
};

// Appends the characters that `content` shows to `glyphs`. `budget` bounds
// the bytes decoded for forms and fonts; throws ValueError past it or past
// the glyph limit.
void run_content(const std::string& content, QPDFObjectHandle resources, FontCache& fonts, std::size_t& budget,
                 std::vector<Glyph>& glyphs);

}  // namespace vn::pdf::text
