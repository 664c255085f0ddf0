// Unit tests of the shared helpers: strict base64/base32, UTF-8, display quoting.
#include <gtest/gtest.h>

#include "common/base64.hpp"
#include "common/display_quote.hpp"
#include "common/secret.hpp"
#include "common/utf8.hpp"

namespace vn {
namespace {

// One case: the input text, whether decoding succeeds, and the bytes expected when it does.
struct Decode {
  const char* text;
  bool ok;
  const char* bytes;
};

class Base64Url : public ::testing::TestWithParam<Decode> {};
TEST_P(Base64Url, DecodesStrictly) {
  const auto& c = GetParam();
  const auto got = base64::decode_url(c.text);
  ASSERT_EQ(got.has_value(), c.ok) << c.text;
  if (c.ok) EXPECT_EQ(*got, c.bytes);
}
// "-_8" is 111110 111111 111100, giving 0xfb 0xff with two zero bits left over, while "Zh" leaves
// 0001 and is refused.
INSTANTIATE_TEST_SUITE_P(Cases, Base64Url,
                         ::testing::Values(Decode{"", true, ""}, Decode{"Zg", true, "f"}, Decode{"Zm8", true, "fo"},
                                           Decode{"Zm9v", true, "foo"}, Decode{"-_8", true, "\xfb\xff"},
                                           Decode{"Zh", false, ""},     // unused bits set
                                           Decode{"Zm9", false, ""},    // unused bits set
                                           Decode{"Z", false, ""},      // impossible length
                                           Decode{"Zg==", false, ""},   // no padding here
                                           Decode{"Zm+v", false, ""},   // standard alphabet
                                           Decode{"Zm 9v", false, ""}));

class Base64Std : public ::testing::TestWithParam<Decode> {};
TEST_P(Base64Std, DecodesStrictly) {
  const auto& c = GetParam();
  const auto got = base64::decode_std(c.text);
  ASSERT_EQ(got.has_value(), c.ok) << c.text;
  if (c.ok) EXPECT_EQ(*got, c.bytes);
}
// The same 0xfb 0xff comes from "+/8="; "Zg=" has a wrong length, "Z===" still holds '=' after two
// are stripped, and "-_8=" uses the URL alphabet.
INSTANTIATE_TEST_SUITE_P(Cases, Base64Std,
                         ::testing::Values(Decode{"", true, ""}, Decode{"Zg==", true, "f"}, Decode{"Zm8=", true, "fo"},
                                           Decode{"+/8=", true, "\xfb\xff"}, Decode{"Zg", false, ""},
                                           Decode{"Zh==", false, ""}, Decode{"Zg=", false, ""},
                                           Decode{"Z===", false, ""}, Decode{"Zg==Zg==", false, ""},
                                           Decode{"-_8=", false, ""}));

// Lengths 0 to 39 cover every remainder mod 3 and mod 5, so every trailing-group case of both
// encodings, with byte values n * 37 + 11 wrapping into a char.
TEST(Base64, RoundTripsEveryLength) {
  std::string bytes;
  for (int n = 0; n < 40; ++n) {
    EXPECT_EQ(base64::decode_std(base64::encode_std(bytes)), bytes);
    EXPECT_EQ(base64::decode_url(base64::encode_url(bytes)), bytes);
    EXPECT_EQ(base32::decode(base32::encode(bytes)), bytes);
    bytes.push_back(static_cast<char>(n * 37 + 11));
  }
}

TEST(Base32, KnownValuesAndRefusals) {
  EXPECT_EQ(base32::encode("foobar"), "MZXW6YTBOI");
  EXPECT_EQ(base32::decode("MZXW6YTBOI"), "foobar");
  EXPECT_FALSE(base32::decode("MZXW6YTBO1"));  // 1 is not in the alphabet
  EXPECT_FALSE(base32::decode("mzxw6ytboi"));  // readers normalise case first
  // J sets one of the two unused trailing bits.
  EXPECT_FALSE(base32::decode("MZXW6YTBOJ"));  // unused bits set
  // Length 1 mod 8 cannot come from whole bytes.
  EXPECT_FALSE(base32::decode("M"));
}

TEST(Utf8, DetectsMalformedSequences) {
  EXPECT_TRUE(utf8::valid("plain \xc3\xa9 \xf0\x9f\x98\x80"));
  // A lone continuation byte, an overlong encoding of "/", an encoded UTF-16 surrogate, a value
  // above U+10FFFF, a cut-off three-byte sequence and 0xFF, which never occurs in UTF-8.
  for (const char* bad : {"\x80", "\xc0\xaf", "\xed\xa0\x80", "\xf4\x90\x80\x80", "\xe2\x82", "\xff"})
    EXPECT_FALSE(utf8::valid(bad)) << bad;
  // Counts code points: "a", "é" and one four-byte emoji make 3.
  EXPECT_EQ(utf8::length("a\xc3\xa9\xf0\x9f\x98\x80"), 3u);
}

TEST(DisplayQuote, EscapesWhatCannotBeSeen) {
  EXPECT_EQ(display_quote("plain"), "\"plain\"");
  // The explicit length 13 keeps the embedded NUL and the "g" after it in the string.
  EXPECT_EQ(display_quote(std::string("a\"b\\c\td\re\nf\0g", 13)), R"("a\"b\\c\td\re\nf\0g")");
  EXPECT_EQ(display_quote("\x7f\xc2\x85\xe2\x80\x8b\xc2\xa0"), R"("\u{7f}\u{85}\u{200b}\u{a0}")");
  // Visible non-ASCII letters stay as raw UTF-8.
  EXPECT_EQ(display_quote("caf\xc3\xa9 \xe4\xb8\xad"), "\"caf\xc3\xa9 \xe4\xb8\xad\"");
  EXPECT_EQ(display_quote("\xf3\xa0\x80\x81"), R"("\u{e0001}")");  // a format character
}

TEST(Secret, ComparesWholeValues) {
  EXPECT_TRUE(equal_ct("abc", "abc"));
  EXPECT_FALSE(equal_ct("abc", "abd"));
  // Strings of different lengths compare unequal even when one is a prefix of the other.
  EXPECT_FALSE(equal_ct("abc", "abcd"));
  EXPECT_EQ(random_string(32).size(), 32u);
  EXPECT_NE(random_string(32), random_string(32));
}

}  // namespace
}  // namespace vn
