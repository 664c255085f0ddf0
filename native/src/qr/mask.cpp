// Penalty scoring as libqrcodegencpp does it (ISO/IEC 18004 section 7.8.3
// with the library's reading of the finder-like rule), over a byte grid.
#include "qr/mask.hpp"

#include <array>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace vn::qr {
namespace {

using qrcodegen::QrCode;
using Grid = std::vector<std::uint8_t>;

constexpr long kRunPenalty = 3;     // N1
constexpr long kBlockPenalty = 3;   // N2
constexpr long kFinderPenalty = 40; // N3
constexpr long kBalancePenalty = 10;  // N4

bool mask_bit(int mask, int x, int y) {
  switch (mask) {
    case 0: return (x + y) % 2 == 0;
    case 1: return y % 2 == 0;
    case 2: return x % 3 == 0;
    case 3: return (x + y) % 3 == 0;
    case 4: return (x / 3 + y / 2) % 2 == 0;
    case 5: return x * y % 2 + x * y % 3 == 0;
    case 6: return (x * y % 2 + x * y % 3) % 2 == 0;
    default: return ((x + y) % 2 + x * y % 3) % 2 == 0;
  }
}

// The 15 format bits of a level and mask, BCH-protected and masked.
int format_word(QrCode::Ecc level, int mask) {
  int level_bits = 2;  // HIGH
  switch (level) {
    case QrCode::Ecc::LOW: level_bits = 1; break;
    case QrCode::Ecc::MEDIUM: level_bits = 0; break;
    case QrCode::Ecc::QUARTILE: level_bits = 3; break;
    case QrCode::Ecc::HIGH: break;
  }
  const int data = level_bits << 3 | mask;
  int rem = data;
  for (int i = 0; i < 10; ++i) rem = (rem << 1) ^ ((rem >> 9) * 0x537);
  return (data << 10 | rem) ^ 0x5412;
}

struct Cell {
  int x;
  int y;
};

// Where format bit i sits: [i] in the copy beside the top-left finder,
// [15 + i] in the copy split between the other two.
std::array<Cell, 30> format_cells(int n) {
  std::array<Cell, 30> c{};
  for (int i = 0; i <= 5; ++i) c[i] = {8, i};
  c[6] = {8, 7};
  c[7] = {8, 8};
  c[8] = {7, 8};
  for (int i = 9; i < 15; ++i) c[i] = {14 - i, 8};
  for (int i = 0; i < 8; ++i) c[15 + i] = {n - 1 - i, 8};
  for (int i = 8; i < 15; ++i) c[15 + i] = {8, n - 15 + i};
  return c;
}

std::vector<int> alignment_positions(int version, int n) {
  std::vector<int> out;
  if (version == 1) return out;
  const int count = version / 7 + 2;
  const int step = (version * 8 + count * 3 + 5) / (count * 4 - 4) * 2;
  out.resize(static_cast<std::size_t>(count));
  out[0] = 6;
  for (int i = count - 1, pos = n - 7; i >= 1; --i, pos -= step) out[static_cast<std::size_t>(i)] = pos;
  return out;
}

// 1 for the modules no mask changes: finders with their separators, timing,
// alignment patterns, and the format and version areas.
Grid function_modules(int version, int n) {
  Grid f(static_cast<std::size_t>(n) * n, 0);
  const auto mark = [&](int x, int y) {
    if (x >= 0 && x < n && y >= 0 && y < n) f[static_cast<std::size_t>(y) * n + x] = 1;
  };
  for (int i = 0; i < n; ++i) {
    mark(6, i);
    mark(i, 6);
  }
  for (const Cell centre : {Cell{3, 3}, Cell{n - 4, 3}, Cell{3, n - 4}})
    for (int dy = -4; dy <= 4; ++dy)
      for (int dx = -4; dx <= 4; ++dx) mark(centre.x + dx, centre.y + dy);
  const std::vector<int> align = alignment_positions(version, n);
  const std::size_t last = align.empty() ? 0 : align.size() - 1;
  for (std::size_t i = 0; i < align.size(); ++i)
    for (std::size_t j = 0; j < align.size(); ++j) {
      if ((i == 0 && j == 0) || (i == 0 && j == last) || (i == last && j == 0)) continue;  // under a finder
      for (int dy = -2; dy <= 2; ++dy)
        for (int dx = -2; dx <= 2; ++dx) mark(align[i] + dx, align[j] + dy);
    }
  for (const Cell c : format_cells(n)) mark(c.x, c.y);
  mark(8, n - 8);  // the module that is always dark
  if (version >= 7)
    for (int i = 0; i < 18; ++i) {
      mark(n - 11 + i % 3, i / 3);
      mark(i / 3, n - 11 + i % 3);
    }
  return f;
}

// The last seven run lengths of a line, newest first, with the light border
// beyond each end counted into the first and last run.
class FinderRuns {
 public:
  explicit FinderRuns(int n) : n_(n) {}

  void add(int run) {
    if (h_[0] == 0) run += n_;  // the border before the line
    for (std::size_t i = h_.size() - 1; i > 0; --i) h_[i] = h_[i - 1];
    h_[0] = run;
  }

  // Finder-like patterns (dark-light-dark*3-light-dark, 1:1:3:1:1, with
  // four light modules on one side) ending at the newest run.
  long count() const {
    const int k = h_[1];
    const bool core = k > 0 && h_[2] == k && h_[3] == k * 3 && h_[4] == k && h_[5] == k;
    return (core && h_[0] >= k * 4 && h_[6] >= k ? 1 : 0) + (core && h_[6] >= k * 4 && h_[0] >= k ? 1 : 0);
  }

  long finish(bool dark, int run) {
    if (dark) {
      add(run);
      run = 0;
    }
    add(run + n_);  // the border after the line
    return count();
  }

 private:
  int n_;
  std::array<int, 7> h_{};
};

// Long runs and finder-like patterns along one row or column.
long line_penalty(const std::uint8_t* p, std::ptrdiff_t step, int n) {
  long score = 0;
  bool run_dark = false;
  int run = 0;
  FinderRuns runs(n);
  for (int i = 0; i < n; ++i, p += step) {
    const bool dark = *p != 0;
    if (dark == run_dark) {
      ++run;
      if (run == 5) score += kRunPenalty;
      else if (run > 5) ++score;
    } else {
      runs.add(run);
      if (!run_dark) score += runs.count() * kFinderPenalty;
      run_dark = dark;
      run = 1;
    }
  }
  return score + runs.finish(run_dark, run) * kFinderPenalty;
}

long penalty(const Grid& g, int n) {
  long score = 0;
  for (int i = 0; i < n; ++i) {
    score += line_penalty(g.data() + static_cast<std::ptrdiff_t>(i) * n, 1, n);
    score += line_penalty(g.data() + i, n, n);
  }
  long dark = 0;
  for (int y = 0; y < n; ++y) {
    const std::uint8_t* row = g.data() + static_cast<std::ptrdiff_t>(y) * n;
    for (int x = 0; x < n; ++x) {
      dark += row[x];
      if (y + 1 < n && x + 1 < n && row[x] == row[x + 1] && row[x] == row[x + n] && row[x] == row[x + n + 1])
        score += kBlockPenalty;
    }
  }
  const long total = static_cast<long>(n) * n;
  // The smallest k with (45 - 5k)% <= dark share <= (55 + 5k)%.
  const long k = (std::labs(dark * 20 - total * 10) + total - 1) / total - 1;
  return score + k * kBalancePenalty;
}

}  // namespace

int best_mask(const QrCode& drawn) {
  const int n = drawn.getSize();
  const int version = drawn.getVersion();
  const Grid function = function_modules(version, n);
  // The symbol without its mask; format areas are redrawn for each candidate.
  Grid plain(function.size());
  for (int y = 0; y < n; ++y)
    for (int x = 0; x < n; ++x) {
      const std::size_t i = static_cast<std::size_t>(y) * n + x;
      plain[i] = (drawn.getModule(x, y) != (!function[i] && mask_bit(drawn.getMask(), x, y))) ? 1 : 0;
    }
  const std::array<Cell, 30> cells = format_cells(n);
  Grid candidate(plain.size());
  int best = 0;
  long best_score = LONG_MAX;
  for (int mask = 0; mask < 8; ++mask) {
    for (int y = 0; y < n; ++y)
      for (int x = 0; x < n; ++x) {
        const std::size_t i = static_cast<std::size_t>(y) * n + x;
        candidate[i] = plain[i] ^ ((!function[i] && mask_bit(mask, x, y)) ? 1 : 0);
      }
    const int word = format_word(drawn.getErrorCorrectionLevel(), mask);
    for (std::size_t b = 0; b < cells.size(); ++b)
      candidate[static_cast<std::size_t>(cells[b].y) * n + cells[b].x] = (word >> (b % 15)) & 1;
    // The first of equal scores wins, as in the library.
    if (const long score = penalty(candidate, n); score < best_score) {
      best = mask;
      best_score = score;
    }
  }
  return best;
}

}  // namespace vn::qr
