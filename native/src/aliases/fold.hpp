// The loose comparison of aliases: which characters are white space (those
// for which Python's str.isspace is true) and how a character folds.
#pragma once

namespace vn::aliases {

bool is_space(char32_t c) noexcept;

// Simple uppercase mapping, then simple lowercase mapping of that, each
// kept unchanged where the full mapping is more than one character;
// U+0130 folds to "i".
char32_t fold(char32_t c) noexcept;

}  // namespace vn::aliases
