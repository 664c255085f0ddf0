// White_Space from ICU's character properties.
#include "common/white_space.hpp"

#include <unicode/uchar.h>

#include "common/utf8.hpp"

namespace vn {
namespace {

bool white(char32_t cp) noexcept { return cp != utf8::kInvalid && u_isUWhiteSpace(static_cast<UChar32>(cp)); }

}  // namespace

std::string_view trim_white_space(std::string_view text) noexcept {
  std::size_t begin = 0, end = text.size();
  while (begin < end) {
    std::size_t next = begin;
    if (!white(utf8::next(text, next))) break;
    begin = next;
  }
  while (end > begin) {
    std::size_t start = end - 1;
    while (start > begin && (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80) --start;
    std::size_t next = start;
    if (!white(utf8::next(text, next)) || next != end) break;
    end = start;
  }
  return text.substr(begin, end - begin);
}

}  // namespace vn
