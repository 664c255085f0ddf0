// CMaps as PDF fonts carry them: code-space ranges (how many bytes make one
// character code) and ToUnicode mappings (code to Unicode text).
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace vn::pdf::text {

struct CodeSpaceRange {
  std::string low;   // 1 to 4 bytes
  std::string high;  // same length
};

// A character code and how many bytes it took.
struct Code {
  uint32_t value;
  uint8_t length;
};

class CMap {
 public:
  // Reads the operators of a CMap stream; unknown content is skipped.
  static CMap parse(std::string_view data);

  const std::vector<CodeSpaceRange>& code_space() const noexcept { return code_space_; }
  bool empty() const noexcept { return chars_.empty() && ranges_.empty(); }

  // The text a code maps to, if the map holds it.
  std::optional<std::u32string> lookup(Code code) const;

 private:
  struct Range {
    uint64_t low;   // keys: length << 32 | code
    uint64_t high;
    std::u32string base;                // dst for `low`, incremented along the range
    std::vector<std::u32string> items;  // or one dst per code
  };
  static uint64_t key(Code c) noexcept { return (uint64_t{c.length} << 32) | c.value; }
  void add_range(Range r);

  std::vector<CodeSpaceRange> code_space_;
  std::unordered_map<uint64_t, std::u32string> chars_;
  std::vector<Range> ranges_;  // sorted by `low` once parsed
};

// Splits the next character code off `bytes` at `pos` by the code-space
// ranges (the shortest range that matches); without ranges, `fallback` bytes.
Code next_code(const std::vector<CodeSpaceRange>& ranges, std::string_view bytes, std::size_t& pos,
               uint8_t fallback) noexcept;

// UTF-16BE as CMaps write destinations; broken surrogates become U+FFFD.
std::u32string from_utf16be(std::string_view bytes);

}  // namespace vn::pdf::text
