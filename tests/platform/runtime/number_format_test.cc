#include "platform/runtime/number_format.h"

#include <gtest/gtest.h>

namespace runtime {
namespace {

struct NumberCase {
  double value;
  int width;
  int decimals;
  const char* text;
};

class FormatNumberTest : public ::testing::TestWithParam<NumberCase> {};

TEST_P(FormatNumberTest, MatchesStr) {
  const NumberCase& c = GetParam();
  EXPECT_EQ(FormatNumber(c.value, c.width, c.decimals), c.text)
      << c.value << " " << c.width << "," << c.decimals;
}

INSTANTIATE_TEST_SUITE_P(Cases, FormatNumberTest, ::testing::Values(
    NumberCase{3.14159, 10, 2, "      3.14"},
    NumberCase{3, 4, 0, "   3"},
    NumberCase{-5, 4, 0, "  -5"},
    NumberCase{2.675, 6, 2, "  2.68"},
    NumberCase{-2.5, 4, 0, "  -3"},
    NumberCase{-0.001, 6, 2, "  0.00"},
    NumberCase{12345.678, 7, 2, "12345.7"},
    NumberCase{123456, 3, 0, "***"},
    NumberCase{998.5, 12, 3, "     998.500"},
    NumberCase{0, 1, 0, "0"}));

TEST(LeadingNumberTest, ReadsTheNumberTheTextBeginsWith) {
  EXPECT_EQ(LeadingNumber("  12.5kg"), 12.5);
  EXPECT_EQ(LeadingNumber("003"), 3);
  EXPECT_EQ(LeadingNumber("-2,5"), -2);
  EXPECT_EQ(LeadingNumber(".5"), 0.5);
  EXPECT_EQ(LeadingNumber("7."), 7);
  EXPECT_EQ(LeadingNumber("x1"), 0);
  EXPECT_EQ(LeadingNumber("-"), 0);
  EXPECT_EQ(LeadingNumber(""), 0);
}

TEST(NumberFitsTest, DetectsLostDigits) {
  EXPECT_TRUE(NumberFits(99, 2, 0));
  EXPECT_FALSE(NumberFits(100, 2, 0));
  EXPECT_TRUE(NumberFits(-9, 2, 0));
  EXPECT_FALSE(NumberFits(-10, 2, 0));
  EXPECT_TRUE(NumberFits(9999999.999, 11, 3));
  EXPECT_FALSE(NumberFits(12345.678, 7, 2));
}

}  // namespace
}  // namespace runtime
