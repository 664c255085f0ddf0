// What the text layer needs of a PDF font: how its strings split into
// character codes, what text each code stands for, and how wide it is.
#pragma once
#include <qpdf/QPDFObjectHandle.hh>

#include <array>
#include <string>
#include <vector>

#include "pdf/text/cmap.hpp"

namespace vn::pdf::text {

struct ShownChar {
  std::u32string text;  // empty when the font gives no text for the code
  double width;         // advance in text space per unit of font size
  bool is_space_code;   // a one-byte code 32, which word spacing applies to
};

class Font {
 public:
  // Reads a font dictionary; anything missing or malformed falls back to
  // what readers commonly assume, so this never fails.
  static Font read(QPDFObjectHandle dict, std::size_t& budget);

  // Splits a shown string into its characters.
  void decode(std::string_view bytes, std::vector<ShownChar>& out) const;

  // The height of the text per unit of font size (1 for all but Type 3 fonts).
  double height_scale() const noexcept { return height_scale_; }

 private:
  double width_of(uint32_t code) const;
  std::u32string text_of(Code code) const;

  bool composite_ = false;
  std::vector<CodeSpaceRange> code_space_;  // composite fonts
  CMap to_unicode_;
  std::array<char32_t, 256> simple_map_{};  // simple fonts: code -> Unicode
  std::array<double, 256> simple_widths_{};  // in glyph units
  // Composite fonts: widths by CID from /W, else the default width.
  struct WidthRange {
    uint32_t first, last;
    double width;
  };
  std::vector<WidthRange> cid_widths_;
  double default_width_ = 1000;
  double width_scale_ = 0.001;  // glyph units to text space (FontMatrix of Type 3)
  double height_scale_ = 1;
};

}  // namespace vn::pdf::text
