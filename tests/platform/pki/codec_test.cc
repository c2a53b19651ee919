/*
 * Checks the conversions between raw bytes and hexadecimal or Base64 text, then the SHA-1, random,
 * wiping and error text helpers. Bytes travel in std::string, so zero bytes are ordinary content.
 * Text that cannot be decoded gives an empty optional, which differs from the empty string that
 * empty text decodes to.
 */
#include "platform/pki/codec.h"

#include <gtest/gtest.h>

#include "platform/pki/pki_error.h"
#include "support/label.h"

namespace pki {
namespace {

struct HexCase {
  std::string hex;
  std::optional<std::string> bytes;
};

// GoogleTest finds this by argument type and uses it to print the parameter in place of a dump of
// its bytes.
void PrintTo(const HexCase& c, std::ostream* os) { *os << testsupport::Label(c.hex); }

class HexTest : public ::testing::TestWithParam<HexCase> {};

TEST_P(HexTest, DecodesHexadecimalText) {
  const HexCase& c = GetParam();
  EXPECT_EQ(BytesFromHex(c.hex), c.bytes) << c.hex;
}

// The lengths are given because a literal with \x00 would otherwise end at that byte. The refused
// texts are an odd number of digits, letters beyond F, and a 0x prefix.
INSTANTIATE_TEST_SUITE_P(Cases, HexTest, ::testing::Values(
    HexCase{"0123456789ABCDEF", std::string("\x01\x23\x45\x67\x89\xAB\xCD\xEF", 8)},
    HexCase{"00ff", std::string("\x00\xFF", 2)},
    HexCase{"", std::string()},
    HexCase{"ABC", std::nullopt},
    HexCase{"GG", std::nullopt},
    HexCase{"0x12", std::nullopt}));

TEST(CodecTest, HexIsUpperCaseTwoDigitsPerByte) {
  EXPECT_EQ(HexFromBytes(std::string("\x00\x0A\xFF", 3)), "000AFF");
  EXPECT_EQ(HexFromBytes(""), "");
}

struct Base64Case {
  std::string bytes;
  std::string text;
};

void PrintTo(const Base64Case& c, std::ostream* os) { *os << testsupport::Label(c.text); }

class Base64Test : public ::testing::TestWithParam<Base64Case> {};

TEST_P(Base64Test, EncodesAndDecodes) {
  const Base64Case& c = GetParam();
  EXPECT_EQ(Base64FromBytes(c.bytes), c.text);
  EXPECT_EQ(BytesFromBase64(c.text), c.bytes);
}

// One byte left over takes two padding signs, two bytes take one, and three take none.
INSTANTIATE_TEST_SUITE_P(Cases, Base64Test, ::testing::Values(
    Base64Case{"", ""},
    Base64Case{"f", "Zg=="},
    Base64Case{"fo", "Zm8="},
    Base64Case{"foo", "Zm9v"},
    Base64Case{std::string("\x01\x23\x45\x67\x89\xAB\xCD\xEF", 8), "ASNFZ4mrze8="},
    Base64Case{std::string(3, '\0'), "AAAA"}));

TEST(CodecTest, Base64SkipsLineBreaksAndRefusesOtherText) {
  EXPECT_EQ(BytesFromBase64("Zm9v\r\nYmFy\n"), "foobar");
  // Three characters do not fill a group of four. The last case is refused because text follows
  // the padding.
  EXPECT_EQ(BytesFromBase64("Zm9"), std::nullopt);
  EXPECT_EQ(LastErrorCode(), ErrorCode::kBadArgument);
  EXPECT_EQ(BytesFromBase64("Zm*v"), std::nullopt);
  EXPECT_EQ(BytesFromBase64("Zg==Zm9v"), std::nullopt);
}

TEST(CodecTest, Sha1OfKnownTexts) {
  // Sha1 returns the 20 raw bytes, hence the 40 digits.
  EXPECT_EQ(HexFromBytes(Sha1("abc")), "A9993E364706816ABA3E25717850C26C9CD0D89D");
  EXPECT_EQ(HexFromBytes(Sha1("")), "DA39A3EE5E6B4B0D3255BFEF95601890AFD80709");
}

TEST(CodecTest, RandomBytesDiffer) {
  std::optional<std::string> a = RandomBytes(24), b = RandomBytes(24);
  ASSERT_TRUE(a && b);
  EXPECT_EQ(a->size(), 24u);
  // Two equal draws of 192 random bits are too unlikely to fail this by chance.
  EXPECT_NE(*a, *b);
}

TEST(CodecTest, CleanseEmptiesTheSecret) {
  std::string secret = "private key bytes";
  Cleanse(secret);
  EXPECT_TRUE(secret.empty());
}

TEST(CodecTest, ErrorLookupKnowsEveryCode) {
  EXPECT_EQ(ErrorLookup(static_cast<int>(ErrorCode::kBadPassword)), "Invalid password");
  EXPECT_EQ(ErrorLookup(9999), "Unknown error");
}

}  // namespace
}  // namespace pki
