// Reading fonts: simple fonts map one byte to one glyph through their
// encoding (base table plus /Differences); composite fonts split codes by
// their CMap. A ToUnicode map, where present, decides the text.
#include "pdf/text/font.hpp"

#include <algorithm>
#include <cmath>

#include "pdf/metrics.hpp"
#include "pdf/text/encodings.hpp"
#include "pdf/text/streams.hpp"

namespace vn::pdf::text {
namespace {

// Bounds the work on a hostile /W array.
constexpr std::size_t kMaxWidthRanges = 65536;

// Names keep their leading slash, as in "/Type0"; any other object gives an empty string.
std::string name_of(QPDFObjectHandle o) { return o.isName() ? o.getName() : std::string(); }

double number_of(QPDFObjectHandle o, double fallback) {
  if (!o.isNumber()) return fallback;
  const double v = o.getNumericValue();
  return std::isfinite(v) ? v : fallback;
}

// A non-dictionary gives null, so lookups can be chained, as with the font descriptor's
// /MissingWidth.
QPDFObjectHandle key_of(QPDFObjectHandle dict, const char* key) {
  if (!dict.isDictionary()) return QPDFObjectHandle::newNull();
  return dict.getKey(key);
}

// Unknown names give nullptr, so the caller moves on to its next fallback.
const CodeTable* base_table(const std::string& name) {
  if (name == "/WinAnsiEncoding") return &win_ansi_encoding();
  if (name == "/MacRomanEncoding") return &mac_roman_encoding();
  if (name == "/StandardEncoding") return &standard_encoding();
  return nullptr;
}

}  // namespace

Font Font::read(QPDFObjectHandle dict, std::size_t& budget) {
  Font f;
  // Anything that is not a dictionary reads as an empty one, so each lookup below falls back to
  // its default.
  if (!dict.isDictionary()) dict = QPDFObjectHandle::newDictionary();
  const std::string subtype = name_of(key_of(dict, "/Subtype"));
  const std::string base_font = name_of(key_of(dict, "/BaseFont"));

  // ToUnicode is read first, so a composite font can borrow its code space.
  QPDFObjectHandle to_unicode = key_of(dict, "/ToUnicode");
  if (to_unicode.isStream()) {
    std::string data;
    append_stream_data(to_unicode, budget, data);
    f.to_unicode_ = CMap::parse(data);
  }

  if (subtype == "/Type0") {
    f.composite_ = true;
    QPDFObjectHandle encoding = key_of(dict, "/Encoding");
    // Only the code-space ranges of an embedded CMap are used; width_of later gets the code
    // itself, not a mapped CID.
    if (encoding.isStream()) {
      std::string data;
      append_stream_data(encoding, budget, data);
      f.code_space_ = CMap::parse(data).code_space();
    } else if (name_of(encoding) != "/Identity-H" && name_of(encoding) != "/Identity-V") {
      f.code_space_ = f.to_unicode_.code_space();
    }
    // Default code space: two bytes per code, 0000 to FFFF.
    if (f.code_space_.empty()) f.code_space_.push_back({std::string("\0\0", 2), std::string("\xFF\xFF", 2)});
    // Only the first descendant font is read.
    QPDFObjectHandle descendants = key_of(dict, "/DescendantFonts");
    QPDFObjectHandle cid_font = descendants.isArray() && descendants.getArrayNItems() > 0
                                    ? descendants.getArrayItem(0)
                                    : QPDFObjectHandle::newNull();
    f.default_width_ = number_of(key_of(cid_font, "/DW"), 1000);
    QPDFObjectHandle w = key_of(cid_font, "/W");
    if (w.isArray()) {
      const int n = w.getArrayNItems();
      // /W mixes two forms, "c [w1 w2 ...]" and "first last w": [1 [500 600] 10 20 300] gives code
      // 1 width 500, code 2 width 600 and codes 10 to 20 width 300. A non-number start, a start
      // out of range or a cut-off triple ends the walk.
      for (int i = 0; i < n && f.cid_widths_.size() < kMaxWidthRanges;) {
        QPDFObjectHandle first = w.getArrayItem(i);
        if (!first.isNumber()) break;
        const double start = number_of(first, 0);
        if (start < 0 || start > UINT32_MAX) break;
        QPDFObjectHandle next = i + 1 < n ? w.getArrayItem(i + 1) : QPDFObjectHandle::newNull();
        if (next.isArray()) {
          const int m = next.getArrayNItems();
          for (int k = 0; k < m && f.cid_widths_.size() < kMaxWidthRanges; ++k) {
            const auto cid = static_cast<uint32_t>(start) + static_cast<uint32_t>(k);
            // A width that is not a number takes the default width.
            f.cid_widths_.push_back({cid, cid, number_of(next.getArrayItem(k), f.default_width_)});
          }
          i += 2;
        } else if (i + 2 < n) {
          const double last = number_of(next, -1);
          // An invalid last skips the entry but still consumes all three items.
          if (last >= start && last <= UINT32_MAX) {
            f.cid_widths_.push_back({static_cast<uint32_t>(start), static_cast<uint32_t>(last),
                                     number_of(w.getArrayItem(i + 2), f.default_width_)});
          }
          i += 3;
        } else {
          break;
        }
      }
    }
    // width_of searches by first; a stable sort keeps /W order among entries with the same start.
    std::stable_sort(f.cid_widths_.begin(), f.cid_widths_.end(),
                     [](const WidthRange& a, const WidthRange& b) { return a.first < b.first; });
    return f;
  }

  // A simple font.
  const bool truetype = subtype == "/TrueType";
  QPDFObjectHandle encoding = key_of(dict, "/Encoding");
  const CodeTable* table = base_table(name_of(encoding));
  if (!table && encoding.isDictionary()) table = base_table(name_of(encoding.getKey("/BaseEncoding")));
  // Without a usable encoding, TrueType fonts take WinAnsi and the others Standard.
  if (!table) table = truetype ? &win_ansi_encoding() : &standard_encoding();
  std::copy(table->begin(), table->end(), f.simple_map_.begin());
  if (encoding.isDictionary()) {
    QPDFObjectHandle differences = encoding.getKey("/Differences");
    // A number sets the code; each following name assigns it and the next codes in turn: [39
    // /quotesingle /parenleft] sets 39 and 40. An out-of-range number makes the names ignored
    // until the next number.
    if (differences.isArray()) {
      const int n = differences.getArrayNItems();
      long code = -1;
      for (int i = 0; i < n; ++i) {
        QPDFObjectHandle item = differences.getArrayItem(i);
        if (item.isNumber()) {
          const double v = number_of(item, -1);
          code = v >= 0 && v <= 255 ? static_cast<long>(v) : -1;
        } else if (item.isName()) {
          if (code >= 0 && code <= 255) {
            // substr(1) drops the slash; an unknown name maps to 0, which removes the base
            // encoding's text for that code.
            f.simple_map_[static_cast<std::size_t>(code)] = glyph_name_to_unicode(item.getName().substr(1));
          }
          if (code >= 0) ++code;
        }
      }
    }
  }

  // Widths are scaled by the FontMatrix's first entry; its fourth scales the /FontBBox height:
  // with 0.001 and a box from 0 to 750, height_scale_ is 0.75. With no box or a zero height it
  // stays 1.
  if (subtype == "/Type3") {
    QPDFObjectHandle matrix = key_of(dict, "/FontMatrix");
    double height_scale = 0.001;
    if (matrix.isArray() && matrix.getArrayNItems() >= 4) {
      f.width_scale_ = number_of(matrix.getArrayItem(0), 0.001);
      height_scale = number_of(matrix.getArrayItem(3), 0.001);
    }
    // Type 3 glyphs have no fixed em: their box, in text space, stands for
    // the height of the text.
    QPDFObjectHandle box = key_of(dict, "/FontBBox");
    if (box.isArray() && box.getArrayNItems() == 4) {
      const double height = number_of(box.getArrayItem(3), 0) - number_of(box.getArrayItem(1), 0);
      if (height != 0) f.height_scale_ = std::fabs(height * height_scale);
    }
  }

  // Widths: /Widths from /FirstChar; without them (the standard fonts),
  // Courier is fixed and the rest is measured as Helvetica.
  QPDFObjectHandle widths = key_of(dict, "/Widths");
  const double missing = number_of(key_of(key_of(dict, "/FontDescriptor"), "/MissingWidth"), 0);
  if (widths.isArray()) {
    // Codes outside /Widths keep the descriptor's /MissingWidth, or 0.
    f.simple_widths_.fill(missing);
    const double first = number_of(key_of(dict, "/FirstChar"), 0);
    const int n = widths.getArrayNItems();
    for (int i = 0; i < n; ++i) {
      // With /FirstChar 32 and three widths, codes 32 to 34 are set.
      const double code = first + i;
      if (code < 0 || code > 255) continue;
      f.simple_widths_[static_cast<std::size_t>(code)] = number_of(widths.getArrayItem(i), missing);
    }
  } else {
    // Without /Widths, a "Courier" name gives 600 for every code; otherwise printable ASCII is
    // measured as Helvetica, bold if the name holds "Bold", and every other code takes 556.
    const bool fixed = base_font.find("Courier") != std::string::npos;
    const bool bold = base_font.find("Bold") != std::string::npos;
    for (std::size_t c = 0; c < 256; ++c) {
      const char32_t u = f.simple_map_[c];
      f.simple_widths_[c] = fixed ? 600 : (u >= 0x20 && u <= 0x7E) ? helvetica_ascii_width(static_cast<char>(u), bold)
                                                                   : 556;
    }
  }
  return f;
}

double Font::width_of(uint32_t code) const {
  if (!composite_) return simple_widths_[code & 0xFF];
  // The last range starting at or before code is found; code must also be within its last: with
  // ranges [1,1], [2,2] and [10,20], code 15 hits [10,20] while code 5 falls back to the default
  // width.
  auto it = std::upper_bound(cid_widths_.begin(), cid_widths_.end(), code,
                             [](uint32_t v, const WidthRange& r) { return v < r.first; });
  if (it != cid_widths_.begin()) {
    --it;
    if (code <= it->last) return it->width;
  }
  return default_width_;
}

std::u32string Font::text_of(Code code) const {
  // ToUnicode wins; the encoding table is used only for one-byte codes of simple fonts, and a 0
  // entry gives empty text.
  if (auto mapped = to_unicode_.lookup(code)) return *mapped;
  if (!composite_ && code.length == 1) {
    if (const char32_t c = simple_map_[code.value & 0xFF]) return std::u32string(1, c);
  }
  return {};
}

void Font::decode(std::string_view bytes, std::vector<ShownChar>& out) const {
  std::size_t pos = 0;
  while (pos < bytes.size()) {
    Code code{};
    if (composite_) {
      // Composite strings split by the code-space ranges; simple fonts take one byte per code.
      code = next_code(code_space_, bytes, pos, 2);
    } else {
      code = {static_cast<unsigned char>(bytes[pos]), 1};
      ++pos;
    }
    // Glyph units become text space through width_scale_: 500 units at 0.001 give 0.5 per unit of
    // font size.
    out.push_back({text_of(code), width_of(code.value) * width_scale_, code.length == 1 && code.value == 32});
  }
}

}  // namespace vn::pdf::text
