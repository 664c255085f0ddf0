// Page content as drawing operators: a cursor that moves down the page,
// breaks to a new page at the bottom limit, and the three primitives.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "pdf/metrics.hpp"

namespace vn::pdf {

struct Rgb {
  double r, g, b;
};
inline constexpr Rgb kDark{0.11, 0.12, 0.15};
inline constexpr Rgb kGrey{0.38, 0.40, 0.45};
inline constexpr Rgb kAccent{0.03, 0.42, 0.55};

inline constexpr double kPageWidth = 595.28;
inline constexpr double kPageHeight = 841.89;
inline constexpr double kLeft = 50;
inline constexpr double kRight = 545.28;
inline constexpr double kTextWidth = 495.28;
inline constexpr double kTop = 777.89;
inline constexpr double kBottom = 60;

// Appends `v` with a fixed number of decimals, independent of the locale.
void append_number(std::string& out, double v, int decimals);

// The primitives, each one line of content ending in a line feed.
void append_text(std::string& out, Rgb colour, Font font, double size, double x, double y, std::string_view text);
void append_rule(std::string& out, double grey, double y);
void append_shade(std::string& out, double grey, double x, double y, double w, double h);

class PageBuilder {
 public:
  PageBuilder() { pages_.emplace_back(); }

  double y = kTop;

  void new_page() {
    pages_.emplace_back();
    y = kTop;
  }
  // Starts a new page when `needed` points would pass the bottom limit.
  void ensure(double needed) {
    if (y - needed < kBottom) new_page();
  }
  // Lines at `x`, each moving the cursor down by `line_height` first.
  void lines(const std::vector<std::string>& lines, double x, Rgb colour, Font font, double size,
             double line_height);

  void text(Rgb colour, Font font, double size, double x, double at_y, std::string_view s) {
    append_text(pages_.back(), colour, font, size, x, at_y, s);
  }
  void rule(double grey, double at_y) { append_rule(pages_.back(), grey, at_y); }
  void shade(double grey, double x, double at_y, double w, double h) {
    append_shade(pages_.back(), grey, x, at_y, w, h);
  }

  std::vector<std::string>& pages() noexcept { return pages_; }

 private:
  std::vector<std::string> pages_;
};

}  // namespace vn::pdf
