#include "platform/runtime/text.h"

#include <gtest/gtest.h>

namespace runtime {
namespace {

struct BeginsCase {
  const char* text;
  const char* constant;
  bool equal;
};

class BeginsWithTest : public ::testing::TestWithParam<BeginsCase> {};

TEST_P(BeginsWithTest, ComparesOverTheLengthOfTheConstant) {
  const BeginsCase& c = GetParam();
  EXPECT_EQ(BeginsWith(c.text, c.constant), c.equal) << c.text << " vs " << c.constant;
}

INSTANTIATE_TEST_SUITE_P(Cases, BeginsWithTest, ::testing::Values(
    BeginsCase{"MCREDB", "MCREDB", true},
    BeginsCase{"MCREDBX", "MCREDB", true},
    BeginsCase{"MCRE", "MCREDB", false},
    BeginsCase{"spanish", "spa", true},
    BeginsCase{"SPA", "spa", false},
    BeginsCase{"anything", "", true},
    BeginsCase{"", "REO", false},
    BeginsCase{"REO", "REO", true}));

TEST(TextTest, NoCaseVariants) {
  EXPECT_TRUE(BeginsWithNoCase("-nogui", "-NOGUI"));
  EXPECT_TRUE(BeginsWithNoCase("-NOGUIX", "-NOGUI"));
  EXPECT_FALSE(BeginsWithNoCase("NOGUI", "-NOGUI"));
  EXPECT_TRUE(EqualsNoCase("Contrat.Dbf", "CONTRAT.DBF"));
  EXPECT_FALSE(EqualsNoCase("CONTRAT", "CONTRAT.DBF"));
}

TEST(TextTest, TrimAndPad) {
  EXPECT_EQ(TrimRight("  ab  "), "  ab");
  EXPECT_EQ(TrimLeft("  ab  "), "ab  ");
  EXPECT_EQ(Trim("   "), "");
  EXPECT_EQ(PadRight("abc", 5), "abc  ");
  EXPECT_EQ(PadRight("abcdef", 3), "abc");
  EXPECT_EQ(PadLeft("7", 3), "  7");
}

TEST(TextTest, CodePageRoundTrip) {
  const std::string cp = "\xCD" "ndice \xF1 \x80";  // Índice ñ €
  const std::string utf8 = Cp1252ToUtf8(cp);
  EXPECT_EQ(utf8, "\xC3\x8D" "ndice \xC3\xB1 \xE2\x82\xAC");
  EXPECT_EQ(Utf8ToCp1252(utf8), cp);
  EXPECT_EQ(Utf8ToCp1252("\xE4\xB8\xAD"), "?");
}

}  // namespace
}  // namespace runtime
