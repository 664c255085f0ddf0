// Wrapping works in width units (thousandths of the size) summed per
// character, so a line is measured once as it grows.
#include "pdf/wrap.hpp"

#include "common/utf8.hpp"
#include "common/white_space.hpp"

namespace vn::pdf {
namespace {

// Holds the line being built and its width in units. Finished lines go into `out_`, a vector the
// caller owns, which must outlive the filler.
class LineFiller {
 public:
  LineFiller(Font font, double size, double max_width, std::vector<std::string>& out)
      : font_(font), size_(size), max_(max_width), out_(out) {}

  void add_word(std::string_view word) {
    // The word is measured once; `fits` scales units by size/1000. For example, at size 10 and max
    // 100 points, a line holds up to 10000 units.
    const long word_units = units_of(word);
    const long space_units = char_width(' ', font_);
    if (!line_.empty() && fits(units_ + space_units + word_units)) {
      line_ += ' ';
      line_ += word;
      units_ += space_units + word_units;
      return;
    }
    // First word on an empty line.
    if (line_.empty() && fits(word_units)) {
      line_ = word;
      units_ = word_units;
      return;
    }
    // The word does not fit after the current line, so that line is emitted and the word is tried
    // alone on a new one.
    emit_if_not_empty();
    if (fits(word_units)) {
      line_ = word;
      units_ = word_units;
      return;
    }
    // Too wide even alone, so the word is broken between characters. A character is added even
    // when it alone overflows, because only a non-empty line is flushed; no loop can stall.
    std::size_t pos = 0;
    while (pos < word.size()) {
      const std::size_t start = pos;
      const long w = char_width(utf8::next(word, pos), font_);
      if (!line_.empty() && !fits(units_ + w)) emit_if_not_empty();
      line_.append(word.substr(start, pos - start));
      units_ += w;
    }
  }

  // Pushes the line even when it is empty, so a blank piece between two line feeds becomes an
  // empty line.
  void finish() {
    out_.push_back(std::move(line_));
    line_.clear();
    units_ = 0;
  }

 private:
  bool fits(long units) const noexcept { return static_cast<double>(units) * size_ / 1000.0 <= max_; }
  long units_of(std::string_view s) const noexcept {
    long u = 0;
    std::size_t pos = 0;
    while (pos < s.size()) u += char_width(utf8::next(s, pos), font_);
    return u;
  }
  void emit_if_not_empty() {
    if (line_.empty()) return;
    finish();
  }

  Font font_;
  double size_;
  double max_;
  std::vector<std::string>& out_;
  std::string line_;
  long units_ = 0;
};

// Runs of white space only end a word, so several spaces in a row never make empty words.
void wrap_piece(std::string_view piece, LineFiller& filler) {
  std::size_t pos = 0;
  std::size_t word_start = std::string_view::npos;
  while (pos < piece.size()) {
    const std::size_t at = pos;
    const char32_t c = utf8::next(piece, pos);
    if (is_white_space(c)) {
      if (word_start != std::string_view::npos) filler.add_word(piece.substr(word_start, at - word_start));
      word_start = std::string_view::npos;
    } else if (word_start == std::string_view::npos) {
      word_start = at;
    }
  }
  if (word_start != std::string_view::npos) filler.add_word(piece.substr(word_start));
  // Every piece ends its last line, so each line feed in the text starts a new output line.
  filler.finish();
}

}  // namespace

// Example: "a\n\nb" gives three pieces and the lines "a", "", "b"; empty text gives one empty
// line.
std::vector<std::string> wrap(std::string_view text, Font font, double size, double max_width) {
  std::vector<std::string> lines;
  LineFiller filler(font, size, max_width, lines);
  std::size_t start = 0;
  while (true) {
    const std::size_t nl = text.find('\n', start);
    if (nl == std::string_view::npos) {
      wrap_piece(text.substr(start), filler);
      break;
    }
    wrap_piece(text.substr(start, nl - start), filler);
    start = nl + 1;
  }
  return lines;
}

}  // namespace vn::pdf
