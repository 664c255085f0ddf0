// Unit tests of the page-text layer: words and lines from character
// positions alone, and the CMap reader's ranges.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pdf/text/cmap.hpp"
#include "pdf/text/page_text.hpp"

namespace vn::pdf::text {
namespace {

// Characters of `s` laid out from (x, y) at `size`, each `advance` wide,
// with an extra gap after each space-free run when `gap` is set.
std::vector<Glyph> run(const std::u32string& s, double x, double y, double size = 10, double advance = 5,
                       double dir_x = 1, double dir_y = 0) {
  // Each glyph's origin steps by `advance` along (dir_x, dir_y), so run(U"ab", 0, 700) puts 'a' at
  // x 0 and 'b' at x 5, and its last advance ends at x 10.
  std::vector<Glyph> out;
  for (char32_t c : s) {
    out.push_back({x, y, dir_x, dir_y, advance, size, std::u32string(1, c)});
    x += advance * dir_x;
    y += advance * dir_y;
  }
  return out;
}

// Concatenates in the order given, so a case can list glyphs out of reading order and show that
// page_text sorts them itself.
std::vector<Glyph> join(std::initializer_list<std::vector<Glyph>> parts) {
  std::vector<Glyph> out;
  for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

// `name` labels a failure and becomes the test's name; `text` is the expected UTF-8 result.
struct Case {
  const char* name;
  std::vector<Glyph> glyphs;
  std::string text;
};

class PageText : public ::testing::TestWithParam<Case> {};
// Compares the whole string at once, so a missing or doubled space or line feed fails the case.
TEST_P(PageText, Reads) { EXPECT_EQ(page_text(GetParam().glyphs), GetParam().text) << GetParam().name; }

// In "gaps", "ab" ends at 10 and "cd" starts at 11, which is kerning; "cd" ends at 21 and "ef"
// starts at 23, which is a word break. In the subscript case, '2' (size 6, advance 3) spans 5 to 8
// on a baseline 3 points lower, where 'O' starts, so neither a space nor a line feed is expected.
INSTANTIATE_TEST_SUITE_P(
    Cases, PageText,
    ::testing::Values(
        Case{"empty", {}, ""},
        Case{"one word", run(U"word", 0, 700), "word"},
        // 1 point apart at size 10 is kerning; 2 points is a word break.
        Case{"gaps", join({run(U"ab", 0, 700), run(U"cd", 11, 700), run(U"ef", 23, 700)}), "abcd ef"},
        Case{"explicit spaces are not doubled", join({run(U"a ", 0, 700), run(U"b", 30, 700)}), "a b"},
        Case{"lines top to bottom whatever the content order",
             join({run(U"second", 0, 680), run(U"first", 0, 700)}), "first\nsecond"},
        Case{"a subscript stays on its line", join({run(U"H", 0, 700), run(U"2", 5, 697, 6, 3), run(U"O", 8, 700)}),
             "H2O"},
        Case{"columns on one baseline read left to right", join({run(U"right", 300, 700), run(U"left", 50, 700)}),
             "left right"},
        Case{"the same character drawn twice counts once", join({run(U"b", 0, 700), run(U"b", 0.1, 700)}), "b"},
        Case{"ligatures are spelled out and controls dropped",
             {{0, 700, 1, 0, 5, 10, U"\uFB01"}, {5, 700, 1, 0, 5, 10, U"n\u0007d"}}, "find"},
        Case{"upright text before turned text",
             join({run(U"up", 100, 100, 10, 5, 0, 1), run(U"flat", 0, 700)}), "flat\nup"}),
    [](const auto& info) {
      // Test names may hold only letters, digits and underscores, so "one word" becomes
      // "one_word"; the cast keeps isalnum away from negative char values.
      std::string n = info.param.name;
      for (char& c : n) c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
      return n;
    });

TEST(CMap, CharsRangesAndArrays) {
  // Two code spaces: one byte <00>-<7F> and two bytes <8000>-<FFFF>. A bfrange maps successive
  // codes to successive values, so <50>-<52> from <0061> gives 0x51 'b' and 0x52 'c'. The array
  // form gives each code its own string, so 0x9001 takes the second entry.
  const CMap map = CMap::parse(
      "1 begincodespacerange <00> <7F> endcodespacerange 1 begincodespacerange <8000> <FFFF> endcodespacerange\n"
      "2 beginbfchar <41> <0042> <8001> <D83DDE00> endbfchar\n"
      "2 beginbfrange <50> <52> <0061> <9000> <9001> [<0078> <00790079>] endbfrange");
  EXPECT_EQ(map.lookup({0x41, 1}), U"B");
  // <D83DDE00> is a UTF-16 surrogate pair, expected as one scalar value.
  EXPECT_EQ(map.lookup({0x8001, 2}), U"\U0001F600");
  EXPECT_EQ(map.lookup({0x51, 1}), U"b");
  EXPECT_EQ(map.lookup({0x52, 1}), U"c");
  // Code 0x53 is just past the range's end <52>.
  EXPECT_EQ(map.lookup({0x53, 1}), std::nullopt);
  EXPECT_EQ(map.lookup({0x9001, 2}), U"yy");
  EXPECT_EQ(map.lookup({0x41, 2}), std::nullopt);  // the same value with another length is another code

  // 0x41 lies in the one-byte space. 0x80 does not, so 0x80 0x01 is read as the two-byte code
  // 0x8001, and then 0x7F as one byte.
  const std::string bytes("\x41\x80\x01\x7F", 4);
  std::size_t pos = 0;
  const auto& space = map.code_space();
  EXPECT_EQ(next_code(space, bytes, pos, 2).length, 1);
  EXPECT_EQ(next_code(space, bytes, pos, 2).value, 0x8001u);
  EXPECT_EQ(next_code(space, bytes, pos, 2).value, 0x7Fu);
  // Three codes consumed all four bytes.
  EXPECT_EQ(pos, bytes.size());
}

TEST(CMap, HugeRangesStayRanges) {
  // A range over every four-byte code; code 1 maps to the base plus one, 'B'.
  const CMap map = CMap::parse("1 beginbfrange <00000000> <FFFFFFFF> <0041> endbfrange");
  EXPECT_EQ(map.lookup({0, 4}), U"A");
  EXPECT_EQ(map.lookup({1, 4}), U"B");
  // 0x41 + 0xFFFFFFFF passes U+10FFFF, so the expected result is the replacement character.
  EXPECT_EQ(map.lookup({0xFFFFFFFF, 4}), U"\uFFFD");  // past the last scalar value
}

}  // namespace
}  // namespace vn::pdf::text
