// UTF-8 walking for text that came from Python (always well formed) and
// for raw bytes (where malformed sequences must be detected).
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace vn::utf8 {

inline constexpr char32_t kInvalid = 0xFFFFFFFF;

// Decodes the code point at `pos` and advances `pos` past it. A malformed
// sequence yields kInvalid and advances by one byte.
char32_t next(std::string_view s, std::size_t& pos) noexcept;

// Appends the UTF-8 form of a code point (which must be a scalar value).
void append(std::string& out, char32_t cp);

// The number of code points, counting each malformed byte as one.
std::size_t length(std::string_view s) noexcept;

// Whether the bytes are well-formed UTF-8 (no surrogates, no overlongs).
bool valid(std::string_view s) noexcept;

}  // namespace vn::utf8
