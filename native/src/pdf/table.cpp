// Tables: proportional or equal columns, a shaded bold header repeated on
// every page the table reaches, and rows too tall for one page continued on
// the next instead of running off the bottom.
#include <algorithm>
#include <cmath>

#include "pdf/layout.hpp"
#include "pdf/wrap.hpp"

namespace vn::pdf {
namespace {

constexpr double kCellSize = 8.5;
constexpr double kLineStep = 11;
constexpr double kRowPadding = 8;

using CellLines = std::vector<std::vector<std::string>>;  // per column, its wrapped lines

std::vector<double> column_widths(const Block& table, std::size_t columns) {
  const std::vector<double> equal(columns, kTextWidth / static_cast<double>(columns));
  if (table.widths.size() != columns) return equal;
  double sum = 0;
  for (double w : table.widths) sum += w;
  // Shares of a sum that is zero or not finite are not widths: equal columns.
  if (sum == 0 || !std::isfinite(sum)) return equal;
  std::vector<double> out;
  for (double w : table.widths) out.push_back(w / sum * kTextWidth);
  return out;
}

std::size_t line_count(const CellLines& cells) {
  std::size_t n = 0;
  for (const auto& c : cells) n = std::max(n, c.size());
  return n;
}

class TableWriter {
 public:
  TableWriter(const Block& table, PageBuilder& page) : page_(page) {
    const std::size_t columns = std::max<std::size_t>(1, table.header.size());
    widths_ = column_widths(table, columns);
    header_ = wrap_row(table.header, Font::bold);
    const double header_height = row_height(line_count(header_));
    // A header that leaves no room for a line of data below it on a fresh
    // page is drawn once, not on every page.
    repeat_header_ = kTop - header_height - (kRowPadding + kLineStep) >= kBottom;
  }

  void draw(const Block& table) {
    page_.ensure(kLineStep * static_cast<double>(line_count(header_)) + kRowPadding + 22);
    if (repeat_header_) {
      draw_row(header_, true, 0, line_count(header_));
    } else {
      draw_across_pages(header_, true);
    }
    for (const auto& row : table.rows) {
      const CellLines cells = wrap_row(row, Font::regular);
      if (page_.y - row_height(line_count(cells)) < kBottom) break_page();
      draw_across_pages(cells, false);
    }
    page_.y -= 8;
  }

 private:
  static double row_height(std::size_t lines) { return kRowPadding + kLineStep * static_cast<double>(lines); }

  CellLines wrap_row(const std::vector<std::string>& row, Font font) const {
    CellLines cells;
    const std::string empty;
    for (std::size_t c = 0; c < widths_.size(); ++c) {
      cells.push_back(wrap(c < row.size() ? row[c] : empty, font, kCellSize, widths_[c] - 8));
    }
    return cells;
  }

  void break_page() {
    page_.new_page();
    if (repeat_header_) draw_row(header_, true, 0, line_count(header_));
  }

  // Draws a row whole when it fits below the cursor, else as many of its
  // lines as fit, continuing on the next page. Data rows reach here only
  // after a fresh page was tried, so a row splits only when it is taller
  // than a page; the header row splits only when it is never repeated.
  void draw_across_pages(const CellLines& cells, bool header) {
    const std::size_t total = line_count(cells);
    std::size_t first = 0;
    while (true) {
      // A spacer of negative height can lift the cursor far above the page:
      // the room is then more than any row needs, and no size_t can hold it.
      const double room_lines = std::floor((page_.y - kRowPadding - kBottom) / kLineStep);
      const std::size_t left = total - first;
      const std::size_t room = room_lines >= static_cast<double>(left) ? left
                               : room_lines > 0                         ? static_cast<std::size_t>(room_lines)
                                                                        : 0;
      if (total - first <= room || room == 0) {
        draw_row(cells, header, first, total);
        return;
      }
      draw_row(cells, header, first, first + room);
      first += room;
      if (header) {
        page_.new_page();
      } else {
        break_page();
      }
    }
  }

  // Lines first..last of a row, as one row of that many lines.
  void draw_row(const CellLines& cells, bool header, std::size_t first, std::size_t last) {
    const double height = row_height(last - first);
    const double bottom = page_.y - height;
    if (header) page_.shade(0.93, kLeft, bottom, kTextWidth, height);
    double x0 = kLeft;
    for (std::size_t c = 0; c < cells.size(); ++c) {
      for (std::size_t k = first; k < last && k < cells[c].size(); ++k) {
        const double y = page_.y - 4 - kLineStep * static_cast<double>(k - first + 1) + 2.5;
        page_.text(kDark, header ? Font::bold : Font::regular, kCellSize, x0 + 4, y, cells[c][k]);
      }
      x0 += widths_[c];
    }
    page_.y = bottom;
    page_.rule(0.82, page_.y);
  }

  PageBuilder& page_;
  std::vector<double> widths_;
  CellLines header_;
  bool repeat_header_ = true;
};

}  // namespace

void lay_out_table(const Block& table, PageBuilder& page) { TableWriter(table, page).draw(table); }

}  // namespace vn::pdf
