// Message shapes: a log message with its numbers, addresses and versions
// replaced by "#", and a short stable key for a shape.
#pragma once
#include <string>
#include <string_view>

namespace vn::shape {

inline constexpr std::size_t kMaxShapeLength = 160;  // characters, not bytes

// `message` must be well-formed UTF-8.
std::string shape(std::string_view message);

// The first 8 bytes of SHA-256 of the text, as 16 lower-case hex digits.
std::string shape_key(std::string_view shape_text);

}  // namespace vn::shape
