// The sixteen-byte and candidate-byte shortcuts of the invisible-character
// scan agree with the per-character rule for every code point, at every
// offset within a block.
#include <gtest/gtest.h>

#include "common/utf8.hpp"
#include "ingress/invisible.hpp"

namespace vn::ingress {
namespace {

TEST(Invisible, EveryCodePointAtEveryOffsetOfABlock) {
  for (char32_t cp = 0; cp <= 0x10FFFF; ++cp) {
    if (cp >= 0xD800 && cp <= 0xDFFF) continue;
    // Only code points near the ranges are tried at all offsets; the rest once.
    const bool near = cp < 0x3200 || (cp >= 0xFE00 && cp <= 0xFFFF) || (cp >= 0xE0000 && cp <= 0xE0200);
    for (int offset = 0; offset < (near ? 17 : 1); ++offset) {
      std::string text(static_cast<std::size_t>(offset), 'a');
      utf8::append(text, cp);
      text += "bcdefghij";
      const std::size_t expected = is_invisible(cp) ? 1 : 0;
      ASSERT_EQ(count_invisible(text), expected) << std::hex << static_cast<unsigned>(cp) << " at " << offset;
      const Cleaned cleaned = clean_text(text);
      ASSERT_EQ(cleaned.removed, expected);
      ASSERT_EQ(cleaned.text.size(), text.size() - (expected ? text.size() - offset - 9 : 0));
    }
  }
}

TEST(Invisible, ShortTextsAreScannedAtEveryLengthAndPosition) {
  // The whole-text shortcut covers each length with its own loads.
  for (std::size_t n = 1; n <= 40; ++n) {
    const std::string plain(n, 'a');
    ASSERT_EQ(count_invisible(plain), 0u) << n;
    for (std::size_t at = 0; at < n; ++at) {
      std::string text = plain;
      text[at] = '\x01';
      ASSERT_EQ(count_invisible(text), 1u) << n << " at " << at;
    }
  }
  EXPECT_EQ(count_invisible(""), 0u);
}

TEST(Invisible, KeepsTabLineFeedAndCarriageReturn) {
  EXPECT_EQ(count_invisible("\t\n\r plain text, longer than a word"), 0u);
  EXPECT_EQ(clean_text("a\x01" "b\x7f" "c").text, "abc");
}

}  // namespace
}  // namespace vn::ingress
