// Canonical JSON on raw bytes that no Python text can hold: malformed UTF-8
// inside strings is refused where the string ends.
#include <gtest/gtest.h>

#include <string>

#include "common/error.hpp"
#include "jcs/canonical.hpp"

namespace vn::jcs {
namespace {

struct Case {
  std::string text;
  std::string refusal;  // empty: accepted
};

class RawBytes : public ::testing::TestWithParam<Case> {};

TEST_P(RawBytes, MalformedUtf8InStrings) {
  const Case& c = GetParam();
  if (c.refusal.empty()) {
    EXPECT_NO_THROW(canonicalize(c.text));
    return;
  }
  try {
    canonicalize(c.text);
    ADD_FAILURE() << "accepted";
  } catch (const ValueError& e) {
    EXPECT_EQ(e.what(), "not JSON: " + c.refusal);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Jcs, RawBytes,
    ::testing::Values(Case{"\"\xff\"", "invalid unicode code point at line 1 column 3"},
                      Case{"{\"a\xc3\":1}", "invalid unicode code point at line 1 column 5"},
                      Case{"[\"\xed\xa0\x80\"]", "invalid unicode code point at line 1 column 6"},  // a surrogate
                      Case{"\"\\n\xc0\xaf\"", "invalid unicode code point at line 1 column 6"},   // overlong
                      Case{"\"\xc3\xa9\xf0\x9f\x98\x80\"", ""},
                      Case{"\xff", "expected value at line 1 column 1"}));

}  // namespace
}  // namespace vn::jcs
