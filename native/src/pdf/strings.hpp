// PDF literal strings for the renderer: page text in WinAnsi codes, and the
// document information in PDFDocEncoding, which is how readers decode it.
#pragma once
#include <string>
#include <string_view>

namespace vn::pdf {

// The WinAnsi byte of the few characters above U+00FF that the renderer
// writes as themselves (dashes, quotes, bullet, ellipsis, euro), else 0.
unsigned char win_ansi_byte(char32_t c) noexcept;

// "(" text ")" for a content stream: printable ASCII as itself (with "(",
// ")" and "\" escaped), U+00A0..U+00FF and the WinAnsi extras as octal
// escapes, the arrow as ">", anything else as "?".
std::string page_string(std::string_view text);
void append_page_string(std::string& out, std::string_view text);

// The same characters for the document information dictionary, written in
// PDFDocEncoding so that readers show them as they were meant.
std::string info_string(std::string_view text);

}  // namespace vn::pdf
