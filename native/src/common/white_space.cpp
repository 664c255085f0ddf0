// Trimming white space off both ends of UTF-8 text.
#include "common/white_space.hpp"

#include "common/utf8.hpp"

namespace vn {

std::string_view trim_white_space(std::string_view text) noexcept {
  std::size_t begin = 0, end = text.size();
  while (begin < end) {
    std::size_t next = begin;
    if (!is_white_space(utf8::next(text, next))) break;
    begin = next;
  }
  while (end > begin) {
    std::size_t start = end - 1;
    while (start > begin && (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80) --start;
    std::size_t next = start;
    if (!is_white_space(utf8::next(text, next)) || next != end) break;
    end = start;
  }
  return text.substr(begin, end - begin);
}

}  // namespace vn
