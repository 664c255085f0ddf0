// Greedy line wrapping of text in one font and size.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "pdf/metrics.hpp"

namespace vn::pdf {

// Lines of `text` no wider than `max_width` points: a new group at each line
// feed, words split at white space, a word too wide for a line broken
// between characters (a line always takes at least one character).
std::vector<std::string> wrap(std::string_view text, Font font, double size, double max_width);

}  // namespace vn::pdf
