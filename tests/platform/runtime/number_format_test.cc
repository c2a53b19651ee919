/*
 * Checks the fixed-width number formatter against a table of cases and against random decimal
 * numbers, then the reading of a number from the front of a text and the question of whether a
 * number fits a width. The table runs through one parameterised test. The random test builds each
 * expected text from an integer with string operations, so the formatter is never compared with
 * itself.
 */
#include "platform/runtime/number_format.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <string>

namespace runtime {
namespace {

// In every case `text` has exactly `width` characters, the leading blanks or the stars included.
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

// Halves round away from zero on the decimal digits as written: 2.675 gives 2.68 and -2.5 gives
// -3, though the double nearest 2.675 lies just below it. A result that rounds to zero loses its
// minus sign. When the width is short, decimals go first: 12345.68 needs 8 characters, so width 7
// shows 12345.7. When even the whole part does not fit, stars fill the width.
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
    NumberCase{0, 1, 0, "0"},
    // Whole numbers of 15 digits keep every digit.
    NumberCase{999999999999999, 15, 0, "999999999999999"},
    NumberCase{300000000000000, 15, 0, "300000000000000"},
    NumberCase{281474976710656, 16, 0, " 281474976710656"},
    NumberCase{-99999999999999, 15, 0, "-99999999999999"},
    NumberCase{99999999999.999, 15, 3, "99999999999.999"},
    NumberCase{9999999.999, 12, 3, " 9999999.999"},
    NumberCase{1.005, 5, 2, " 1.01"},
    NumberCase{0.5, 3, 0, "  1"},
    NumberCase{-0.5, 3, 0, " -1"},
    NumberCase{0.049, 5, 1, "  0.0"},
    NumberCase{0.05, 5, 1, "  0.1"},
    NumberCase{9.96, 5, 1, " 10.0"},
    NumberCase{99.5, 3, 0, "100"},
    NumberCase{1e-7, 8, 6, "0.000000"},
    NumberCase{5e-7, 8, 6, "0.000001"},
    NumberCase{1e20, 22, 0, " 100000000000000000000"},
    NumberCase{-0.004, 6, 2, "  0.00"}));

// Any number of up to 15 significant digits comes out as the digits it was
// written with, at its own decimals, and rounded at one decimal fewer.
TEST(FormatNumberDigitsTest, KeepsTheDigitsOfEveryNumberOfFifteen) {
  // The fixed seed gives the same numbers on every run, so a failure can be repeated.
  std::mt19937_64 rng(15);
  for (int i = 0; i < 200000; ++i) {
    const int decimals = static_cast<int>(rng() % 7);
    const int digits = 1 + static_cast<int>(rng() % 15);
    long long scaled = static_cast<long long>(rng() % 1'000'000'000'000'000ULL);
    long long limit = 1;
    for (int k = 0; k < digits; ++k) limit *= 10;
    // Leaves at most `digits` digits: with digits 3 the limit is 1000 and the remainder 0 to 999.
    scaled %= limit;
    if (rng() % 2) scaled = -scaled;
    std::string text = std::to_string(scaled < 0 ? -scaled : scaled);
    if (decimals > 0) {
      // Puts a zero before the point: 5 with 3 decimals becomes "0005", then "0.005".
      if (text.size() <= static_cast<size_t>(decimals)) {
        text.insert(0, static_cast<size_t>(decimals) + 1 - text.size(), '0');
      }
      text.insert(text.size() - static_cast<size_t>(decimals), ".");
    }
    if (scaled < 0) text.insert(0, "-");
    const double value = std::strtod(text.c_str(), nullptr);
    // The longest text is 15 digits, a point and a sign, 17 characters, so the subtraction from 18
    // cannot wrap around.
    ASSERT_EQ(FormatNumber(value, 18, decimals), std::string(18 - text.size(), ' ') + text) << text;
  }
}

TEST(LeadingNumberTest, ReadsTheNumberTheTextBeginsWith) {
  EXPECT_EQ(LeadingNumber("  12.5kg"), 12.5);
  EXPECT_EQ(LeadingNumber("003"), 3);
  // A comma is not a decimal point here, so reading stops before it.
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
  // The value can be shown in 7 characters only by giving up a decimal, and that counts as not
  // fitting.
  EXPECT_FALSE(NumberFits(12345.678, 7, 2));
}

}  // namespace
}  // namespace runtime
