// Display quoting of caller text for messages.
#include "common/display_quote.hpp"

#include <unicode/uchar.h>

#include <cstdio>

#include "common/utf8.hpp"

namespace vn {

bool is_printable(char32_t cp) noexcept {
  if (cp == U' ') return true;
  if (cp < 0x20 || cp == 0x7F) return false;
  if (cp < 0x7F) return true;
  switch (u_charType(static_cast<UChar32>(cp))) {
    case U_CONTROL_CHAR:
    case U_FORMAT_CHAR:
    case U_SURROGATE:
    case U_PRIVATE_USE_CHAR:
    case U_UNASSIGNED:
    case U_LINE_SEPARATOR:
    case U_PARAGRAPH_SEPARATOR:
    case U_SPACE_SEPARATOR:
      return false;
    default:
      return true;
  }
}

std::string display_quote(std::string_view text) {
  std::string out;
  out.reserve(text.size() + 2);
  out.push_back('"');
  // utf8::next moves pos forward by one byte on a malformed sequence, so the loop always makes
  // progress and start..pos spans exactly the bytes just decoded.
  for (std::size_t pos = 0; pos < text.size();) {
    const std::size_t start = pos;
    const char32_t cp = utf8::next(text, pos);
    switch (cp) {
      // continue goes on to the next code point and skips the printable test below.
      case U'"': out += "\\\""; continue;
      case U'\\': out += "\\\\"; continue;
      case U'\t': out += "\\t"; continue;
      case U'\r': out += "\\r"; continue;
      case U'\n': out += "\\n"; continue;
      case 0: out += "\\0"; continue;
      default: break;
    }
    if (cp == utf8::kInvalid) {
      // A stray byte of raw input: show it by its byte value.
      char buf[16];
      // Only the first byte of a bad sequence is shown here; the bytes after it are decoded again
      // on later rounds.
      std::snprintf(buf, sizeof buf, "\\u{%x}", static_cast<unsigned char>(text[start]));
      out += buf;
    } else if (!is_printable(cp)) {
      char buf[16];
      std::snprintf(buf, sizeof buf, "\\u{%x}", static_cast<unsigned>(cp));
      out += buf;
    } else {
      // Printable characters are copied as their input bytes, not encoded again.
      out.append(text.substr(start, pos - start));
    }
  }
  out.push_back('"');
  return out;
}

}  // namespace vn
