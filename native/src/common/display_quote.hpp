// How the module's messages show a caller's text: double-quoted, with
// backslash escapes for what a reader could not otherwise see.
#pragma once
#include <string>
#include <string_view>

namespace vn {

// `"` and `\` get a backslash; tab, CR, LF and NUL become \t \r \n \0; any
// other non-printable character becomes \u{hex}; the rest stays as it is.
std::string display_quote(std::string_view text);

// Whether a code point is printable in the interpreter's sense: not a
// control, format, surrogate, private-use, unassigned or separator
// character, except the ASCII space.
bool is_printable(char32_t cp) noexcept;

}  // namespace vn
