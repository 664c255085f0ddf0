// Simple-font encodings for text extraction: the standard base encodings as
// code-to-Unicode tables, and glyph names (as in /Differences) to Unicode.
#pragma once
#include <array>
#include <string_view>

namespace vn::pdf::text {

// code -> Unicode scalar, 0 where the encoding leaves the code undefined.
using CodeTable = std::array<char32_t, 256>;

const CodeTable& standard_encoding() noexcept;
const CodeTable& win_ansi_encoding() noexcept;
const CodeTable& mac_roman_encoding() noexcept;

// The Unicode scalar a glyph name stands for: the common Latin names, and
// "uniXXXX" and "uXXXX".."uXXXXXX" forms; 0 when unknown.
char32_t glyph_name_to_unicode(std::string_view name) noexcept;

}  // namespace vn::pdf::text
