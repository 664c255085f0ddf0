// Fuzz target: the alias matcher, built from patterns and searching a text
// that the input gives. Compared exactly (no folding, no collapsing), its
// occurrences are those of a plain search for every alias at every place;
// compared loosely, every occurrence it reports normalises to its alias.
#include <algorithm>

#include "aliases/matcher.hpp"
#include "common/error.hpp"
#include "fuzz_input.hpp"

namespace {

using vn::aliases::Match;

// Byte offset of every code point, and the end.
std::vector<std::size_t> char_starts(std::string_view s) {
  std::vector<std::size_t> at;
  for (std::size_t pos = 0; pos < s.size();) {
    at.push_back(pos);
    vn::utf8::next(s, pos);
  }
  at.push_back(s.size());
  return at;
}

std::vector<Match> plain_search(const std::vector<std::string>& patterns, std::string_view text) {
  const auto starts = char_starts(text);
  std::vector<Match> out;
  for (std::size_t p = 0; p < patterns.size(); ++p) {
    if (patterns[p].empty()) continue;
    for (std::size_t c = 0; c + 1 < starts.size(); ++c) {
      if (text.substr(starts[c]).starts_with(patterns[p])) {
        const auto end = std::lower_bound(starts.begin(), starts.end(), starts[c] + patterns[p].size());
        out.push_back({int64_t(c), int64_t(end - starts.begin()), int64_t(p)});
      }
    }
  }
  return out;
}

bool before(const Match& a, const Match& b) {
  return std::tie(a.start, a.end, a.pattern) < std::tie(b.start, b.end, b.pattern);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const std::string_view in = fuzz::view(data + 1, size - 1);
  if (!fuzz::text(in)) return 0;
  const bool fold = data[0] & 1, collapse = data[0] & 2;
  auto parts = fuzz::split(in, '\n');
  const std::string_view text = parts.back();
  parts.pop_back();
  const std::vector<std::string> patterns(parts.begin(), parts.end());

  const vn::aliases::Matcher matcher(patterns, fold, collapse);
  auto found = matcher.candidates(text);
  fuzz::check(matcher.occurs(text) == !found.empty());
  if (!fold && !collapse) {
    auto expected = plain_search(patterns, text);
    std::sort(found.begin(), found.end(), before);
    std::sort(expected.begin(), expected.end(), before);
    fuzz::check(found == expected);
    return 0;
  }
  const auto starts = char_starts(text);
  for (const Match& m : found) {
    fuzz::check(m.start >= 0 && m.start < m.end && std::size_t(m.end) < starts.size());
    fuzz::check(m.pattern >= 0 && std::size_t(m.pattern) < patterns.size());
    const auto piece = text.substr(starts[m.start], starts[m.end] - starts[m.start]);
    fuzz::check(vn::aliases::Matcher::normalise_pattern(piece, fold, collapse) ==
                vn::aliases::Matcher::normalise_pattern(patterns[m.pattern], fold, collapse));
  }
  return 0;
}
