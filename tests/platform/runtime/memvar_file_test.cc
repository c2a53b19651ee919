/*
 * Builds memvar files byte by byte and checks that decoding, encoding and restoring them into a
 * ProgramValues agree with those bytes. Small helpers put together records, which the cases join
 * with or without an end marker and hand to Decode. Damaged input runs through one parameterized
 * test that expects an error and no variables. The restore tests go through a real file in a
 * temporary folder, because there the lookup of the name and the state of the values after a
 * failure count too. The writing tests reuse the reference bytes and the decoder, so both
 * directions are held to the same form.
 */
#include "platform/runtime/memvar_file.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <fstream>

#include "platform/runtime/calendar.h"
#include "platform/runtime/memvar_format.h"
#include "platform/runtime/text.h"
#include "support/temp_dir.h"

namespace fs = std::filesystem;

namespace runtime {
namespace {

// One record: a 32-byte header (name, type byte, bytes 16 and 17), an
// optional long-name block, then `data`.
std::string Rec(const std::string& name, uint8_t type, uint8_t b16, uint8_t b17,
                const std::string& data, const std::string& long_name = "") {
  // The header starts as all NULs, so a name shorter than ten characters is closed by the padding,
  // and bytes a case does not set stay zero.
  std::string h(memvar::kHeaderSize, '\0');
  // Copies at most ten characters, which leaves the byte before the type letter NUL even for a
  // longer name.
  std::memcpy(h.data(), name.data(), std::min<size_t>(name.size(), 10));
  h[memvar::kTypeOffset] = static_cast<char>(type);
  h[memvar::kLengthLowOffset] = static_cast<char>(b16);
  h[memvar::kLengthHighOffset] = static_cast<char>(b17);
  // The long-name block is a two-byte length, low byte first, then the name without a closing NUL.
  // A 16-character name gives 0x10 0x00 and 16 bytes.
  if (!long_name.empty()) {
    h.push_back(static_cast<char>(long_name.size() & 0xFF));
    h.push_back(static_cast<char>(long_name.size() >> 8));
    h += long_name;
  }
  return h + data;
}
// Shifting the bits out from the lowest byte gives little-endian order whatever the byte order of
// the host. 7.0 becomes six zero bytes, then 0x1C 0x40.
std::string Dbl(double d) {
  std::string s(8, '\0');
  uint64_t bits;
  std::memcpy(&bits, &d, 8);
  for (int i = 0; i < 8; ++i) s[i] = static_cast<char>(bits >> (8 * i));
  return s;
}
// The stored length counts the closing NUL, so an empty text has length 1. A text of 300
// characters has length 301, or 0x12D, which puts 0x2D in byte 16 and 0x01 in byte 17.
std::string Str(const std::string& name, const std::string& text, uint8_t type = 'C') {
  const size_t n = text.size() + 1;
  return Rec(name, type, n & 0xFF, n >> 8, text + std::string(1, '\0'));
}
// For a number, bytes 16 and 17 are not a data length: byte 16 holds 10 and byte 17 the decimals,
// while the data is the eight bytes of a double.
std::string Num(const std::string& name, double v, uint8_t decimals = 0) {
  return Rec(name, 'N', 10, decimals, Dbl(v));
}
// Takes ints so that values above 0x7F can be listed without a narrowing error, and pushes them
// one by one so that zeros do not end the string.
std::string Bytes(std::initializer_list<int> b) {
  std::string s;
  for (int c : b) s.push_back(static_cast<char>(c));
  return s;
}
// Kept out of the record helpers so that a case can leave the marker off or put bytes after it.
const std::string kEnd = "\x1A";

// Without an `error` pointer a decoding error fails the calling test here. A case that expects an
// error must pass the pointer and check it itself. The variables are returned either way, so
// callers still check the count before they index.
std::vector<MemVar> Decode(const std::string& bytes, MaybeError* error = nullptr) {
  std::vector<MemVar> out;
  MaybeError e = DecodeMemvarFile(bytes, "TZ_posky.DAT", &out);
  if (error) {
    *error = e;
  } else {
    EXPECT_FALSE(e) << e->message;
  }
  return out;
}

// The example built by hand in the reference engine's form: short names,
// plain type letters, the 0x03 at byte 0x19, and one long name.
std::string ReferenceFile() {
  // clang-format off
  return Bytes({
      0x54, 0x5a, 0x5f, 0x4d, 0x53, 0x47, 0x4c, 0x00, 0x00, 0x00, 0x00, 0x43, 0x00, 0x00, 0x00, 0x00,
      0x04, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x03, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
      0x69, 0x74, 0x61, 0x00, 0x54, 0x5a, 0x5f, 0x4d, 0x44, 0x4c, 0x4e, 0x55, 0x4d, 0x00, 0x00, 0x4e,
      0x00, 0x00, 0x00, 0x00, 0x0a, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x03, 0x00, 0x00,
      0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x1c, 0x40, 0x54, 0x5a, 0x5f, 0x44,
      0x4c, 0x4c, 0x5f, 0x53, 0x45, 0x54, 0x00, 0x4c, 0x00, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00,
      0x00, 0x00, 0x00, 0x00, 0x00, 0x03, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01, 0x54, 0x5a, 0x5f,
      0x44, 0x41, 0x54, 0x45, 0x00, 0x00, 0x00, 0x00, 0x44, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
      0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x03, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
      0x80, 0x70, 0xc5, 0x42, 0x41, 0x54, 0x5a, 0x5f, 0x4d, 0x53, 0x47, 0x4c, 0x5f, 0x46, 0x41, 0x00,
      0x63, 0x00, 0x00, 0x00, 0x00, 0x04, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x03, 0x00,
      0x00, 0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x54, 0x5a, 0x5f, 0x4d, 0x53, 0x47, 0x4c, 0x5f, 0x46,
      0x41, 0x4c, 0x4c, 0x42, 0x41, 0x43, 0x4b, 0x65, 0x6e, 0x67, 0x00, 0x1a});
  // clang-format on
}

// The variables ReferenceFile() holds.
std::vector<MemVar> ReferenceVariables() {
  // The order matters, since the encoder's output is compared with the reference bytes as a whole.
  // The last name has 16 characters, more than the ten of the header, and so is the one that needs
  // a long-name block.
  return {{"TZ_MSGL", Value::Text("ita")},
          {"TZ_MDLNUM", Value::Num(7)},
          {"TZ_DLL_SET", Value::Logical(true)},
          {"TZ_DATE", Value::OfDate(Date{JulianDayFromYmd({2024, 3, 15})})},
          {"TZ_MSGL_FALLBACK", Value::Text("eng")}};
}

TEST(MemvarDecodeTest, ReferenceFormWithLongName) {
  const std::string file = ReferenceFile();
  // Guards the byte table against a lost or doubled entry: five headers (160), data of 4 + 8 + 1 +
  // 8 + 4 (25), the long-name block (2 + 16) and the end marker make 204.
  ASSERT_EQ(file.size(), 204u);
  std::vector<MemVar> v = Decode(file);
  ASSERT_EQ(v.size(), 5u);
  EXPECT_EQ(v[0].name, "TZ_MSGL");
  EXPECT_EQ(v[0].value, Value::Text("ita"));
  EXPECT_EQ(v[1].name, "TZ_MDLNUM");
  EXPECT_EQ(v[1].value, Value::Num(7));
  EXPECT_EQ(v[2].name, "TZ_DLL_SET");
  EXPECT_EQ(v[2].value, Value::Logical(true));
  EXPECT_EQ(v[3].name, "TZ_DATE");
  EXPECT_EQ(v[3].value, Value::OfDate(Date{JulianDayFromYmd({2024, 3, 15})}));
  EXPECT_EQ(v[4].name, "TZ_MSGL_FALLBACK");
  EXPECT_EQ(v[4].value, Value::Text("eng"));
}

// The same kind of variables as another engine writes them: high-bit type
// letters, the long name cut to ten characters, date byte 16 set to 1.
TEST(MemvarDecodeTest, HighBitFormOfAnotherEngine) {
  // clang-format off
  const std::string file = Bytes({
      0x54, 0x5a, 0x5f, 0x4d, 0x53, 0x47, 0x4c, 0x00, 0x00, 0x00, 0x00, 0xc3, 0x00, 0x00, 0x00, 0x00,
      0x04, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
      0x69, 0x74, 0x61, 0x00, 0x54, 0x5a, 0x5f, 0x4d, 0x44, 0x4c, 0x4e, 0x55, 0x4d, 0x00, 0x00, 0xce,
      0x00, 0x00, 0x00, 0x00, 0x0a, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
      0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x1c, 0x40, 0x54, 0x5a, 0x5f, 0x4c,
      0x4f, 0x4e, 0x47, 0x45, 0x52, 0x5f, 0x00, 0xc3, 0x00, 0x00, 0x00, 0x00, 0x05, 0x00, 0x00, 0x00,
      0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x6c, 0x6f, 0x6e, 0x67,
      0x00, 0x54, 0x5a, 0x5f, 0x44, 0x4c, 0x4c, 0x5f, 0x53, 0x45, 0x54, 0x00, 0xcc, 0x00, 0x00, 0x00,
      0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
      0x00, 0x01, 0x54, 0x5a, 0x5f, 0x44, 0x41, 0x54, 0x45, 0x00, 0x00, 0x00, 0x00, 0xc4, 0x00, 0x00,
      0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
      0x00, 0x00, 0x00, 0x00, 0x00, 0x80, 0x70, 0xc5, 0x42, 0x41, 0x1a});
  // clang-format on
  std::vector<MemVar> v = Decode(file);
  ASSERT_EQ(v.size(), 5u);
  EXPECT_EQ(v[0].value, Value::Text("ita"));
  EXPECT_EQ(v[1].value, Value::Num(7));
  // All that is left of the name is its ten characters: the type byte is 0xC3, a plain 'C' with
  // the high bit set, and no long-name block follows the header.
  EXPECT_EQ(v[2].name, "TZ_LONGER_");
  EXPECT_EQ(v[2].value, Value::Text("long"));
  EXPECT_EQ(v[3].value, Value::Logical(true));
  EXPECT_EQ(v[4].value, Value::OfDate(Date{JulianDayFromYmd({2024, 3, 15})}));
}

// The type letters are 'C', 'T' and 'L' with 0x80 added, for example 0x43 + 0x80 = 0xC3. The
// date-time is a double whose whole part is the Julian day number and whose fraction is the time
// since midnight.
TEST(MemvarDecodeTest, HighBitTypesAndDateTimeRoundedToTheSecond) {
  const std::string file =
      Rec("TZ_MSGL", 0xC3, 4, 0, std::string("ita\0", 4)) +
      Rec("TZ_TS", 0xD4, 1, 0, Bytes({0xbc, 0xbb, 0xbb, 0xc2, 0x70, 0xc5, 0x42, 0x41})) +
      Rec("TZ_OK", 0xCC, 1, 0, Bytes({0x02})) + kEnd;
  std::vector<MemVar> v = Decode(file);
  ASSERT_EQ(v.size(), 3u);
  EXPECT_EQ(v[0].value, Value::Text("ita"));
  const int32_t jdn = JulianDayFromYmd({2024, 3, 15});
  // 12:30:45 is 45045 seconds, or 45045000 ms. Doubles of this size are 2^-31 day apart, about 40
  // microseconds, so the stored value lies slightly off the second and only compares equal once it
  // is rounded.
  EXPECT_EQ(v[1].value, Value::OfDateTime(DateTime{jdn, (12 * 3600 + 30 * 60 + 45) * 1000}));
  EXPECT_EQ(v[2].value, Value::Logical(true));  // any non-zero byte
}

// The length in the header decides where a text ends, not the first NUL. Bytes above 0x7F come
// back as they are, with no code page conversion.
TEST(MemvarDecodeTest, TextKeepsRawBytesEmbeddedNulsAndLongLengths) {
  const std::string long_text(300, 'x');
  // The literals are split after \xF1 because a hex escape takes in as many hex digits as follow,
  // and the 'a' of "and" is one.
  const std::string file = Str("A", std::string("a\0b", 3)) +
                           Str("B",
                               "\xF1"
                               "and\xFA") +
                           Str("C", "") + Str("D", long_text) + kEnd;
  std::vector<MemVar> v = Decode(file);
  ASSERT_EQ(v.size(), 4u);
  EXPECT_EQ(v[0].value, Value::Text(std::string("a\0b", 3)));
  EXPECT_EQ(v[1].value, Value::Text("\xF1"
                                    "and\xFA"));
  EXPECT_EQ(v[2].value, Value::Text(""));
  EXPECT_EQ(v[3].value, Value::Text(long_text));
}

TEST(MemvarDecodeTest, NumbersKeepTheirDecimalsAndBlankDatesAreEmpty) {
  // The decimals of PI come from byte 17, not from the double. The two dates cover zero and a day
  // number far beyond any integer type, which must give an empty date and not an error.
  const std::string file = Num("PI", 3.14159, 5) + Rec("D0", 'D', 0, 0, Dbl(0)) +
                           Rec("D1", 'D', 0, 0, Dbl(1e100)) + kEnd;
  std::vector<MemVar> v = Decode(file);
  ASSERT_EQ(v.size(), 3u);
  EXPECT_DOUBLE_EQ(v[0].value.number(), 3.14159);
  EXPECT_EQ(v[0].value.decimals(), 5);
  EXPECT_TRUE(v[1].value.date().empty());
  EXPECT_TRUE(v[2].value.date().empty());
}

// An array record carries four data bytes, rows and then columns, each low byte first. Zero
// columns means one dimension, so {2,0,0,0} has two elements and {2,0,2,0} has four. The elements
// follow as full records under the array's name, row by row.
TEST(MemvarDecodeTest, ArraysOfOneAndTwoDimensions) {
  const std::string file = Rec("ONE", 'A', 0, 0, Bytes({2, 0, 0, 0})) + Str("ONE", "A1") +
                           Num("ONE", 2) + Rec("TWO", 'A', 0, 0, Bytes({2, 0, 2, 0})) +
                           Str("TWO", "r1c1") + Num("TWO", 12) + Rec("TWO", 'L', 1, 0, "\x01") +
                           Str("TWO", "r2c2") + Str("AFTER", "z") + kEnd;
  std::vector<MemVar> v = Decode(file);
  // Three variables, not nine: the element records belong to their arrays. AFTER shows that
  // reading goes on at the right record once the last element is taken.
  ASSERT_EQ(v.size(), 3u);
  ASSERT_TRUE(v[0].value.is_array());
  EXPECT_EQ(v[0].value.array().rows(), 2u);
  EXPECT_EQ(v[0].value.array().columns(), 0u);
  EXPECT_EQ(v[0].value.array().at(0), Value::Text("A1"));
  EXPECT_EQ(v[0].value.array().at(1), Value::Num(2));
  const Array& two = v[1].value.array();
  // The second of the four element records, so the column moves faster than the row.
  EXPECT_EQ(two.at(0, 1), Value::Num(12));
  EXPECT_EQ(two.at(1, 0), Value::Logical(true));
  EXPECT_EQ(two.at(1, 1), Value::Text("r2c2"));
  EXPECT_EQ(v[2].value, Value::Text("z"));
}

// A length of 256 or more written as one big-endian number over bytes 13-16
// (the other reading of the length): taken when the classic reading does
// not end in NUL before a valid record.
TEST(MemvarDecodeTest, WideLengthReadingOfLongText) {
  // 300 characters and the NUL make 301, or 0x12D. Bytes 16 and 17 alone read as 0x2D, 45, which
  // ends among the 'w's and not on a NUL, so the wide reading has to be taken.
  const std::string text(300, 'w');
  std::string c = Rec("WIDE", 'C', 0x2D, 0, text + std::string(1, '\0'));
  c[memvar::kLongLengthOffset + 2] = 0x01;  // 0x0000012D over bytes 13-16
  // Type 'H' is read as text too, with the same choice between the two lengths.
  std::string h = Rec("HUGE", 'H', 0x2D, 0, text + std::string(1, '\0'));
  h[memvar::kLongLengthOffset + 2] = 0x01;
  std::vector<MemVar> v = Decode(c + h + kEnd);
  ASSERT_EQ(v.size(), 2u);
  EXPECT_EQ(v[0].value, Value::Text(text));
  EXPECT_EQ(v[1].value, Value::Text(text));
}

// A lower-case type letter announces the long-name block, which comes before the dimensions. The
// elements carry the name cut to ten characters, yet they must still be taken as parts of
// TZ_LONG_ARRAY and not as variables of their own.
TEST(MemvarDecodeTest, LongNamedArrayAndElements) {
  const std::string file = Rec("TZ_LONG_AR", 'a', 0, 0, "", "TZ_LONG_ARRAY") + Bytes({2, 0, 0, 0}) +
                           Str("TZ_LONG_AR", "x") + Num("TZ_LONG_AR", 5) + kEnd;
  std::vector<MemVar> v = Decode(file);
  ASSERT_EQ(v.size(), 1u);
  EXPECT_EQ(v[0].name, "TZ_LONG_ARRAY");
  ASSERT_TRUE(v[0].value.is_array());
  EXPECT_EQ(v[0].value.array().at(1), Value::Num(5));
}

// No bytes at all is a valid file without variables, and so is a lone marker. Records may also
// stop at the end of the file, and whatever follows a marker is not looked at.
TEST(MemvarDecodeTest, EndMarkerIsOptionalAndEndsTheRecords) {
  EXPECT_TRUE(Decode(kEnd).empty());
  EXPECT_TRUE(Decode("").empty());
  EXPECT_EQ(Decode(Str("A", "x")).size(), 1u);
  EXPECT_EQ(Decode(Str("A", "x") + kEnd + "garbage after the end").size(), 1u);
}

// `what` also becomes the test's name, so it must be unique and hold just letters, digits and
// spaces. `bytes` is a std::string because the records contain NULs.
struct Damage {
  const char* what;
  std::string bytes;
  const char* message_part;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of Damage.
// Without it a failure would print the raw bytes of the struct.
void PrintTo(const Damage& d, std::ostream* os) { *os << d.what; }

class MemvarDamageTest : public ::testing::TestWithParam<Damage> {};

TEST_P(MemvarDamageTest, GivesAClearErrorNamingTheFileAndOffset) {
  MaybeError e;
  std::vector<MemVar> v = Decode(GetParam().bytes, &e);
  ASSERT_TRUE(e) << GetParam().what;
  EXPECT_EQ(e->number, err::kMemvarFileInvalid);
  EXPECT_NE(e->message.find("TZ_posky.DAT"), std::string::npos) << e->message;
  EXPECT_NE(e->message.find("offset 0x"), std::string::npos) << e->message;
  EXPECT_NE(e->message.find(GetParam().message_part), std::string::npos) << e->message;
  // Some cases start with a sound record, such as the one with a truncated header, so this also
  // shows that variables read before the damage are not handed out.
  EXPECT_TRUE(v.empty());
}

// Each case breaks one rule. "text not closed" has a length that fits but ends on 'c' instead of
// NUL. "array past end" claims 0x4141 by 0x4141 elements, about 279 million, with no data behind
// them. "array cut short" claims three elements and has one; the 64 zero bytes are as long as two
// more headers, so counting the bytes left is not enough to notice.
INSTANTIATE_TEST_SUITE_P(
    Cases, MemvarDamageTest,
    ::testing::Values(
        Damage{"truncated header", Str("A", "x") + std::string(20, 'B'), "truncated"},
        Damage{"unknown type", Rec("Y1", 'Y', 8, 0, Dbl(1)) + kEnd, "unknown variable type 0x59"},
        Damage{"text past end", Rec("A", 'C', 200, 0, "abc") + kEnd, "past the end"},
        Damage{"text not closed", Rec("A", 'C', 3, 0, "abc") + kEnd, "invalid character"},
        Damage{"number past end", Rec("N1", 'N', 10, 0, "1234"), "past the end"},
        Damage{"array past end", Rec("A", 'A', 0, 0, Bytes({0x41, 0x41, 0x41, 0x41})) + kEnd,
               "array"},
        Damage{
            "array cut short",
            Rec("A", 'A', 0, 0, Bytes({3, 0, 0, 0})) + Num("A", 1) + kEnd + std::string(64, '\0'),
            "array"},
        Damage{"bad name", Rec("1BAD", 'N', 10, 0, Dbl(1)) + kEnd, "name"},
        Damage{"garbage after a value", Num("A", 1) + std::string(40, '\x07'),
               "invalid variable name"},
        Damage{"long name past end", Rec("LONGNAMEXX", 'c', 2, 0, "") + Bytes({0x50, 0x00}) + "AB",
               "long name"}),
    [](const ::testing::TestParamInfo<Damage>& info) {
      // GoogleTest does not accept spaces in test names, so "text past end" turns into
      // "text_past_end".
      std::string n = info.param.what;
      for (char& c : n)
        if (c == ' ') c = '_';
      return n;
    });

class MemvarRestoreTest : public ::testing::Test {
 protected:
  void SetUp() override { files.set_dir(dir); }
  // Binary mode keeps the bytes unchanged on platforms that translate line ends. The stream is a
  // temporary, so the file is closed when the statement ends, before a test restores it.
  void Write(const std::string& name, const std::string& body) {
    std::ofstream(dir / name, std::ios::binary) << body;
  }
  // Members are initialized in the order they are declared, and `dir` takes its path from `temp`,
  // so `temp` must stay first.
  testsupport::TempDir temp{"memvar"};
  const fs::path dir = temp.path();
  FileResolver files;
  ProgramValues values;
};

TEST_F(MemvarRestoreTest, ReplacesMadeNamesAddsOthersAndLaterWins) {
  values.Set("tz_msgl", Value::Text("spa"));
  values.Set("tz_mdlnum", Value::Num(1));
  // The file is written in lower case but asked for as TZ_posky.DAT, so the lookup must ignore
  // case. TZ_MSGL comes twice, and the second value, "ita", has to win.
  Write("tz_posky.dat", Str("TZ_MSGL", "por") + Num("TZ_DSID", 4) + Str("TZ_MSGL", "ita") + kEnd);
  ASSERT_FALSE(RestoreMemvarFile(files, "TZ_posky.DAT", values));
  EXPECT_EQ(values.Get("tz_msgl"), Value::Text("ita"));
  EXPECT_EQ(values.Get("tz_mdlnum"), Value::Num(1));
  EXPECT_EQ(values.Get("tz_dsid"), Value::Num(4));
  EXPECT_EQ(values.Names().front(), "tz_msgl");  // keeps its first spelling
}

TEST_F(MemvarRestoreTest, DamagedFileChangesNothing) {
  values.Set("tz_msgl", Value::Text("spa"));
  // Two sound records come before one that claims 90 bytes and has two. The whole file must
  // therefore be decoded before the first value is set, or "ita" and TZ_NEW would remain after the
  // error.
  Write("TZ_posky.DAT", Str("TZ_MSGL", "ita") + Str("TZ_NEW", "x") + Rec("B", 'C', 90, 0, "ab"));
  MaybeError e = RestoreMemvarFile(files, "TZ_posky.DAT", values);
  ASSERT_TRUE(e);
  EXPECT_EQ(e->number, err::kMemvarFileInvalid);
  EXPECT_EQ(values.Get("tz_msgl"), Value::Text("spa"));
  EXPECT_FALSE(values.Exists("tz_new"));
  EXPECT_EQ(values.size(), 1u);
}

TEST_F(MemvarRestoreTest, AFolderOfThatNameIsAReadErrorAndChangesNothing) {
  values.Set("tz_msgl", Value::Text("spa"));
  // Something exists under the name but cannot be read as a file, which must be reported apart
  // from a missing file and from damaged contents.
  fs::create_directory(dir / "TZ_posky.DAT");
  MaybeError e = RestoreMemvarFile(files, "TZ_posky.DAT", values);
  ASSERT_TRUE(e);
  EXPECT_EQ(e->number, err::kReadError);
  EXPECT_NE(e->message.find("'TZ_posky.DAT'"), std::string::npos) << e->message;
  EXPECT_EQ(values.Get("tz_msgl"), Value::Text("spa"));
  EXPECT_EQ(values.size(), 1u);
}

TEST_F(MemvarRestoreTest, MissingFileIsFileDoesNotExist) {
  MaybeError e = RestoreMemvarFile(files, "TZ_posky.DAT", values);
  ASSERT_TRUE(e);
  EXPECT_EQ(e->number, err::kFileDoesNotExist);
}

// ---- Writing ----

std::string Encode(const std::vector<MemVar>& vars) {
  std::string out;
  MaybeError e = EncodeMemvarFile(vars, &out);
  EXPECT_FALSE(e) << e->message;
  return out;
}

TEST(MemvarEncodeTest, WritesTheReferenceFormByteForByte) {
  // Equality also pins what decoding does not show, such as the 0x03 at byte 0x19, the zero in
  // byte 16 of a date and the type letter 'c' for a long name.
  EXPECT_EQ(Encode(ReferenceVariables()), ReferenceFile());
}

TEST(MemvarEncodeTest, WhatItWritesReadsBackTheSame) {
  // TZ_MNU_FIL is exactly ten characters, the most the header holds, while tz_global_date needs a
  // long-name block. TZ_LONG has 303 bytes with a NUL inside and fills both length bytes. TZ_STAMP
  // falls on a whole second, so the decoder's rounding does not change it.
  const std::vector<MemVar> vars = {
      {"TZ_MNU_FIL", Value::Text("MCREDB")},
      {"TZ_LONG", Value::Text(std::string(300, 'x') + "\xD1" + std::string(1, '\0') + "z")},
      {"TZ_EMPTY", Value::Text("")},
      {"TZ_PRICE", Value::Num(-1234.56, 2)},
      {"TZ_NO", Value::Logical(false)},
      {"TZ_NODATE", Value::OfDate(Date{})},
      {"TZ_STAMP", Value::OfDateTime(DateTime{JulianDayFromYmd({2024, 3, 15}), 8 * 3600000 + 5000})},
      {"tz_global_date", Value::Text("BRITISH")},
  };
  const std::string file = Encode(vars);
  std::vector<MemVar> back = Decode(file);
  ASSERT_EQ(back.size(), vars.size());
  for (size_t i = 0; i < vars.size(); ++i) {
    SCOPED_TRACE(vars[i].name);
    // Names are written in upper case, so a lower-case name does not come back in its own
    // spelling.
    EXPECT_EQ(back[i].name, ToUpperAscii(vars[i].name));
    EXPECT_EQ(back[i].value, vars[i].value);
  }
  // Checks TZ_PRICE's decimals directly, so the test does not depend on whether comparing two
  // values looks at them.
  EXPECT_EQ(back[3].value.decimals(), 2);
}

TEST(MemvarEncodeTest, RefusesWhatTheFormatCannotHold) {
  const struct {
    MemVar var;
    // Serves both as the label in the trace and as the text the error message must contain.
    const char* why;
  } cases[] = {
      {{"TZ_LIST", Value::NewArray(2)}, "arrays are not written"},
      {{"TZ_NONE", Value()}, "no value"},
      {{"TZ_HUGE", Value::Text(std::string(0xFFFF, 'a'))}, "text too long"},
      {{"", Value::Num(1)}, "invalid name"},
      {{"1ST", Value::Num(1)}, "invalid name"},
      {{std::string(255, 'A'), Value::Num(1)}, "invalid name"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    std::string out = "untouched";
    // The refused variable comes after a good one, so `out` stays as it was only if nothing is
    // stored in it before all variables have been accepted.
    MaybeError e = EncodeMemvarFile({{"TZ_OK", Value::Num(1)}, c.var}, &out);
    ASSERT_TRUE(e);
    EXPECT_EQ(e->number, err::kInvalidArgument);
    EXPECT_NE(e->message.find(c.why), std::string::npos) << e->message;
    EXPECT_EQ(out, "untouched");
  }
}

}  // namespace
}  // namespace runtime
