// Number texts in point messages: shortest round-trip digits, no exponent.
#include <gtest/gtest.h>

#include <cmath>

#include "geo/geo.hpp"

namespace vn::geo {
namespace {

TEST(NumberText, ShortestWithoutExponent) {
  const std::pair<double, const char*> cases[] = {
      {91.0, "91"},   {-0.0, "-0"},       {0.0, "0"},         {0.5, "0.5"},         {-180.25, "-180.25"},
      {1e-7, "0.0000001"}, {123456.789, "123456.789"}, {1e21, "1000000000000000000000"},
      {0.1, "0.1"},   {NAN, "NaN"},       {INFINITY, "inf"},  {-INFINITY, "-inf"},
  };
  for (const auto& [v, text] : cases) EXPECT_EQ(number_text(v), text);
  EXPECT_EQ(number_text(5e-324), "0." + std::string(323, '0') + "5");
}

}  // namespace
}  // namespace vn::geo
