/*
 * Pins the results of the text helpers: prefix comparison, trimming, padding, conversion between
 * UTF-8 and two single-byte code pages, and counting or cutting UTF-8 by characters. Tables of
 * cases drive the prefix and Latin-1 checks, and the rest are direct calls. The measuring tests at
 * the end use the Windows-1252 conversion as their yardstick, so the two must treat malformed
 * bytes alike.
 */
#include "platform/runtime/text.h"

#include <gtest/gtest.h>
#include "support/label.h"

namespace runtime {
namespace {

struct BeginsCase {
  const char* text;
  const char* constant;
  bool equal;
};

class BeginsWithTest : public ::testing::TestWithParam<BeginsCase> {};

// The two arguments are not interchangeable: "MCREDBX" begins with "MCREDB", but the shorter
// "MCRE" does not. An empty constant matches any text.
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
  // Padding also cuts: the result has exactly the width asked for, so longer text loses its end.
  EXPECT_EQ(PadRight("abcdef", 3), "abc");
  EXPECT_EQ(PadLeft("7", 3), "  7");
}

TEST(TextTest, CodePageRoundTrip) {
  const std::string cp = "\xCD" "ndice \xF1 \x80";  // Índice ñ €
  const std::string utf8 = Cp1252ToUtf8(cp);
  EXPECT_EQ(utf8, "\xC3\x8D" "ndice \xC3\xB1 \xE2\x82\xAC");
  EXPECT_EQ(Utf8ToCp1252(utf8), cp);
  // One character gives one '?', although it takes three bytes in UTF-8.
  EXPECT_EQ(Utf8ToCp1252("\xE4\xB8\xAD"), "?");
}

TEST(TextTest, Latin1IsNotWindows1252) {
  // 0x80 is a C1 control in Latin-1, the euro sign in Windows-1252.
  EXPECT_EQ(Latin1ToUtf8("\x80"), "\xC2\x80");
  EXPECT_EQ(Utf8ToLatin1("\xE2\x82\xAC"), "?");
  EXPECT_EQ(Utf8ToLatin1("\xC2\x80"), "\x80");
}

// std::string rather than const char*, so that the case with a NUL inside keeps its full length.
struct Latin1Case {
  std::string latin1;
  std::string utf8;
};

void PrintTo(const Latin1Case& c, std::ostream* os) { *os << testsupport::Label(c.utf8); }

class Latin1Test : public ::testing::TestWithParam<Latin1Case> {};

// Latin-1 bytes equal their code points, so 0xE9 is U+00E9 and becomes 0xC3 0xA9, and the way back
// loses nothing.
TEST_P(Latin1Test, ConvertsBothWays) {
  const Latin1Case& c = GetParam();
  EXPECT_EQ(Latin1ToUtf8(c.latin1), c.utf8);
  EXPECT_EQ(Utf8ToLatin1(c.utf8), c.latin1);
}

INSTANTIATE_TEST_SUITE_P(Cases, Latin1Test, ::testing::Values(
    Latin1Case{"", ""},
    Latin1Case{"abc<>&", "abc<>&"},
    Latin1Case{"Jos\xE9 Mu\xF1oz", "Jos\xC3\xA9 Mu\xC3\xB1oz"},
    Latin1Case{"\xA0\xFF", "\xC2\xA0\xC3\xBF"},
    Latin1Case{std::string("a\0b", 3), std::string("a\0b", 3)}));

// A well-formed character outside Latin-1 gives a single '?' whatever its length, while malformed
// input is marked byte by byte: the overlong pair gives two.
TEST(TextTest, Utf8ToLatin1MarksWhatLatin1CannotHold) {
  EXPECT_EQ(Utf8ToLatin1("x\xE4\xB8\xADy"), "x?y");          // U+4E2D
  EXPECT_EQ(Utf8ToLatin1("\xF0\x9F\x98\x80"), "?");          // U+1F600
  EXPECT_EQ(Utf8ToLatin1("\xC3"), "?");                        // cut short
  EXPECT_EQ(Utf8ToLatin1("\xC3("), "?(");                      // no continuation
  EXPECT_EQ(Utf8ToLatin1("\xC1\xA1"), "??");                   // overlong 'a'
  EXPECT_EQ(Utf8ToLatin1("\xF1"), "?");                        // Latin-1 byte, not UTF-8
}

TEST(CutUtf8Test, BrokenSequencesCountByteByByte) {
  EXPECT_EQ(CutUtf8("\xC3" "abc", 2), "\xC3" "a");
  EXPECT_EQ(CutUtf8("ab", 10), "ab");
  EXPECT_EQ(CutUtf8("ab", 0), "");
  // The limit counts characters, so two of them keep three bytes here and the accented letter is
  // not split.
  EXPECT_EQ(CutUtf8("s\xC3\xA0x", 2), "s\xC3\xA0");
  EXPECT_EQ(Utf8Length("s\xC3\xA0 \xE2\x82\xAC \xF0\x9F\x98\x80"), 6u);
  EXPECT_EQ(Utf8Length("\xC3" "ab"), 3u);
  EXPECT_EQ(Utf8Length("\xE2\x82"), 2u);
  EXPECT_EQ(Utf8Length(""), 0u);
}

// A malformed text is measured as it is converted: each byte the
// conversion marks '?' is a character of its own.
TEST(CutUtf8Test, MalformedTextMeasuresAsItConverts) {
  // "a\xC0\x80" is split from "b" because 'b' is a hex digit and would join the escape.
  for (const char* text : {"\xC1\xA1",          // overlong 'a'
                           "a\xC0\x80" "b",     // overlong NUL
                           "\xED\xA0\x80",      // a surrogate
                           "\xF4\x90\x80\x80",  // above U+10FFFF
                           "\xF8\x88\x80\x80\x80", "\x80\xBF", "\xE2\x82", "s\xC3\xA0"}) {
    const std::string converted = Utf8ToCp1252(text);
    // Windows-1252 uses one byte per character, so the size of the converted text is its number of
    // characters.
    EXPECT_EQ(Utf8Length(text), converted.size()) << text;
    EXPECT_EQ(Utf8ToCp1252(CutUtf8(text, 1)), converted.substr(0, 1)) << text;
  }
}

}  // namespace
}  // namespace runtime
