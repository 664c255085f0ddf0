// Trimming white space from both ends of UTF-8 text.
#include "common/white_space.hpp"

#include "common/utf8.hpp"

namespace vn {

std::string_view trim_space(std::string_view s) noexcept {
  std::size_t begin = 0;
  while (begin < s.size()) {
    std::size_t pos = begin;
    if (!is_white_space(utf8::next(s, pos))) break;
    begin = pos;
  }
  std::size_t end = s.size();
  while (end > begin) {
    // Step back to the start of the last code point.
    std::size_t start = end - 1;
    while (start > begin && (static_cast<unsigned char>(s[start]) & 0xC0) == 0x80) --start;
    std::size_t pos = start;
    if (!is_white_space(utf8::next(s, pos)) || pos != end) break;
    end = start;
  }
  return s.substr(begin, end - begin);
}

}  // namespace vn
