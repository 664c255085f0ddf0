// Penalty scoring as libqrcodegencpp does it (ISO/IEC 18004 section 7.8.3
// with the library's reading of the finder-like rule), on the symbol packed
// into bits, a row or a column in three words: masks are applied a word at
// a time, runs are found from the bits where the colour changes, and 2x2
// blocks and dark modules are counted with popcount.
#include "qr/mask.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace vn::qr {
namespace {

using qrcodegen::QrCode;
using u64 = std::uint64_t;

constexpr long kRunPenalty = 3;       // N1
constexpr long kBlockPenalty = 3;     // N2
constexpr long kFinderPenalty = 40;   // N3
constexpr long kBalancePenalty = 10;  // N4

constexpr int kMaxSize = 177;  // version 40
constexpr int kWords = 3;      // 192 bits hold the longest line
using Line = std::array<u64, kWords>;  // module i at bit i

constexpr bool mask_bit(int mask, int x, int y) {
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

// Every mask repeats every 12 modules both ways, so twelve lines of each
// describe it whole: [mask][y % 12] for rows, [mask][x % 12] for columns.
struct MaskLines {
  std::array<std::array<Line, 12>, 8> rows{};
  std::array<std::array<Line, 12>, 8> cols{};
};
const MaskLines& mask_lines() {
  static const MaskLines lines = [] {
    MaskLines m;
    for (int mask = 0; mask < 8; ++mask)
      for (int phase = 0; phase < 12; ++phase)
        for (int i = 0; i < kWords * 64; ++i) {
          if (mask_bit(mask, i, phase)) m.rows[mask][phase][i / 64] |= u64{1} << (i % 64);
          if (mask_bit(mask, phase, i)) m.cols[mask][phase][i / 64] |= u64{1} << (i % 64);
        }
    return m;
  }();
  return lines;
}

// A symbol read by rows (bit x of rows[y]) and by columns (bit y of cols[x]).
struct Symbol {
  std::array<Line, kMaxSize> rows{};
  std::array<Line, kMaxSize> cols{};

  bool get(int x, int y) const { return (rows[y][x / 64] >> (x % 64)) & 1; }
  void set(int x, int y, bool dark) {
    put(rows[y], x, dark);
    put(cols[x], y, dark);
  }

 private:
  static void put(Line& line, int i, bool dark) {
    const u64 bit = u64{1} << (i % 64);
    line[i / 64] = dark ? line[i / 64] | bit : line[i / 64] & ~bit;
  }
};

// The bits below n.
Line first_bits(int n) {
  Line l{};
  for (int w = 0; w < kWords; ++w) {
    const int in_word = std::clamp(n - 64 * w, 0, 64);
    l[w] = in_word == 64 ? ~u64{0} : (u64{1} << in_word) - 1;
  }
  return l;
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

// The modules no mask changes: finders with their separators, timing,
// alignment patterns, the format and version areas, and every bit past the
// edge, so that masking leaves those clear.
Symbol function_modules(int version, int n) {
  Symbol f;
  const Line outside = first_bits(n);
  for (int i = 0; i < kMaxSize; ++i)
    for (int w = 0; w < kWords; ++w) {
      f.rows[i][w] = ~outside[w];
      f.cols[i][w] = ~outside[w];
    }
  const auto mark = [&](int x, int y) {
    if (x >= 0 && x < n && y >= 0 && y < n) f.set(x, y, true);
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

// Long runs and finder-like patterns along one line, a run at a time. The
// library walks the line from a light run of length 0, so a line that
// starts light extends that run and one that starts dark closes it.
long line_penalty(const Line& line, const Line& inside, int n) {
  long score = 0;
  bool run_dark = false;
  int run = 0;
  FinderRuns runs(n);
  const auto add = [&](bool dark, int length) {
    if (length >= 5) score += kRunPenalty + (length - 5);
    if (dark == run_dark) {
      run += length;
      return;
    }
    runs.add(run);
    if (!run_dark) score += runs.count() * kFinderPenalty;
    run_dark = dark;
    run = length;
  };
  bool dark = line[0] & 1;
  int start = 0;
  for (int w = 0; w < kWords; ++w) {
    // Bit i is set where module i differs from module i - 1.
    const u64 before = (line[w] << 1) | (w > 0 ? line[w - 1] >> 63 : 0);
    u64 changes = (line[w] ^ before) & inside[w];
    if (w == 0) changes &= ~u64{1};
    for (; changes != 0; changes &= changes - 1) {
      const int at = 64 * w + std::countr_zero(changes);
      add(dark, at - start);
      dark = !dark;
      start = at;
    }
  }
  add(dark, n - start);
  return score + runs.finish(run_dark, run) * kFinderPenalty;
}

// The line moved down by one bit: bit i holds module i + 1.
Line next_module(const Line& line) {
  Line out{};
  for (int w = 0; w < kWords; ++w) out[w] = (line[w] >> 1) | (w + 1 < kWords ? line[w + 1] << 63 : 0);
  return out;
}

long penalty(const Symbol& s, int n) {
  const Line inside = first_bits(n);
  const Line block_starts = first_bits(n - 1);  // a 2x2 block starts left of the last column
  long score = 0;
  long dark = 0;
  for (int i = 0; i < n; ++i) {
    score += line_penalty(s.rows[i], inside, n) + line_penalty(s.cols[i], inside, n);
    for (int w = 0; w < kWords; ++w) dark += std::popcount(s.rows[i][w]);
  }
  Line next = next_module(s.rows[0]);
  for (int y = 0; y + 1 < n; ++y) {
    const Line& a = s.rows[y];
    const Line& b = s.rows[y + 1];
    const Line b_next = next_module(b);
    for (int w = 0; w < kWords; ++w) {
      const u64 same = ~(a[w] ^ next[w]) & ~(b[w] ^ b_next[w]) & ~(a[w] ^ b[w]);
      score += std::popcount(same & block_starts[w]) * kBlockPenalty;
    }
    next = b_next;
  }
  const long total = static_cast<long>(n) * n;
  // The smallest k with (45 - 5k)% <= dark share <= (55 + 5k)%.
  const long k = (std::labs(dark * 20 - total * 10) + total - 1) / total - 1;
  return score + k * kBalancePenalty;
}

}  // namespace

int best_mask(const QrCode& drawn) {
  const int n = drawn.getSize();
  const Symbol function = function_modules(drawn.getVersion(), n);
  // The symbol without its mask; format areas are redrawn for each candidate.
  Symbol plain;
  for (int y = 0; y < n; ++y)
    for (int x = 0; x < n; ++x)
      if (drawn.getModule(x, y) != (!function.get(x, y) && mask_bit(drawn.getMask(), x, y))) plain.set(x, y, true);
  const std::array<Cell, 30> cells = format_cells(n);
  const MaskLines& masks = mask_lines();
  Symbol candidate;
  int best = 0;
  long best_score = LONG_MAX;
  for (int mask = 0; mask < 8; ++mask) {
    for (int i = 0; i < n; ++i)
      for (int w = 0; w < kWords; ++w) {
        candidate.rows[i][w] = plain.rows[i][w] ^ (masks.rows[mask][i % 12][w] & ~function.rows[i][w]);
        candidate.cols[i][w] = plain.cols[i][w] ^ (masks.cols[mask][i % 12][w] & ~function.cols[i][w]);
      }
    const int word = format_word(drawn.getErrorCorrectionLevel(), mask);
    for (std::size_t b = 0; b < cells.size(); ++b) candidate.set(cells[b].x, cells[b].y, (word >> (b % 15)) & 1);
    // The first of equal scores wins, as in the library.
    if (const long score = penalty(candidate, n); score < best_score) {
      best = mask;
      best_score = score;
    }
  }
  return best;
}

}  // namespace vn::qr
