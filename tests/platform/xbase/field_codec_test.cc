/*
 * Exercises the conversion between the raw bytes of a table field and runtime values, in both
 * directions. Numeric text is held to two independent references, runtime::FormatNumber for
 * writing and strtod for reading, with hand-picked edge cases and seeded random values. Other
 * field types are checked against literal bytes paired with the value they stand for. Refused
 * writes must also leave the caller's buffer untouched. The last test ties both directions
 * together: when StoredAsWritten accepts some bytes, decoding and encoding them again must
 * reproduce them.
 */
#include "platform/xbase/field_codec.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <random>

#include "platform/runtime/calendar.h"
#include "platform/runtime/number_format.h"

namespace xbase {
namespace {

using runtime::Value;

std::string Encoded(const Field& f, const Value& v) {
  // The '?' filler makes a byte that EncodeField leaves unwritten show up in the caller's
  // comparison.
  std::string out(f.width, '?');
  Status s = EncodeField(f, v, reinterpret_cast<uint8_t*>(out.data()));
  EXPECT_TRUE(s.ok()) << s.message();
  return out;
}

TEST(FieldCodecTest, NumericTextIsExactlyStr) {
  // The stored text is STR(value, width, decimals) for every value.
  struct Case {
    int width, decimals;
    // Several values sit at the limit of their width: 999999 fills N(6,0) while 1e6 needs a
    // seventh digit, and -99 fills N(3,0) while -100 needs a fourth character. 9.995 in N(4,2) is
    // close to the step from 9.99, which fits, to 10.00, which takes five characters.
    double value;
  } cases[] = {{6, 0, 0},        {6, 0, -5},       {6, 0, 999999},  {6, 0, 1e6},
               {12, 2, 1500.5},  {12, 2, -0.004},  {12, 2, -0.005}, {12, 2, 2.675},
               {9, 3, -9999.999}, {4, 2, 9.995},   {5, 2, -1.5},    {20, 6, 123456789.123456},
               {3, 0, -99},      {3, 0, -100},     {15, 6, 0.0000005}, {8, 2, 1e300}};
  for (const Case& c : cases) {
    Field f{"X", 'N', c.width, c.decimals, 0, 0};
    EXPECT_EQ(Encoded(f, Value::Num(c.value)), runtime::FormatNumber(c.value, c.width, c.decimals))
        << c.value << " N(" << c.width << "," << c.decimals << ")";
  }
  // The fixed seed repeats the same values on each run with a given standard library, so a failure
  // can be reproduced.
  std::mt19937_64 rng(7);
  // These are exponents, giving magnitudes from 1e-8 to 1e12. Against widths of 1 to 20, this
  // yields both values that round away to zero and values too wide for the field.
  std::uniform_real_distribution<double> mag(-8, 12);
  for (int i = 0; i < 20000; ++i) {
    int width = 1 + static_cast<int>(rng() % 20);
    // At most width - 2 decimals, which leaves room for the point and one digit before it: width 3
    // allows 0 or 1, as in "1.5".
    int decimals = width > 2 ? static_cast<int>(rng() % (width - 1)) : 0;
    double v = std::pow(10.0, mag(rng)) * ((rng() & 1) ? -1 : 1);
    // About a quarter of the values are cut to three decimals, so that some end in a 5 just past
    // the last kept digit, where rounding is most delicate.
    if (rng() % 4 == 0) v = std::round(v * 1000) / 1000;
    Field f{"X", 'N', width, decimals, 0, 0};
    ASSERT_EQ(Encoded(f, Value::Num(v)), runtime::FormatNumber(v, width, decimals))
        << v << " N(" << width << "," << decimals << ")";
  }
}

TEST(FieldCodecTest, NumericTextReadsAsStrtodReadsIt) {
  std::mt19937_64 rng(11);
  for (int i = 0; i < 20000; ++i) {
    int width = 1 + static_cast<int>(rng() % 20);
    int decimals = width > 2 ? static_cast<int>(rng() % (width - 1)) : 0;
    double v = std::pow(10.0, std::uniform_real_distribution<double>(-6, 14)(rng)) *
               ((rng() & 1) ? -1 : 1);
    std::string text = runtime::FormatNumber(v, width, decimals);
    Field f{"X", 'N', width, decimals, 0, 0};
    // Text containing asterisks holds no number and must decode as 0.
    double want = text.find('*') != std::string::npos ? 0 : std::strtod(text.c_str(), nullptr);
    if (want == 0) want = 0;  // no negative zero
    Value got = DecodeField(f, reinterpret_cast<const uint8_t*>(text.data()));
    ASSERT_EQ(got.number(), want) << "'" << text << "'";
  }
  for (const char* odd : {"  1.2.3", " 12 34", "  +5", " 1e3", "-", " .5", "5.  ", "   - 4"}) {
    // DecodeField receives no length with the pointer, so the width is set to that of the text.
    // Decimals stay 0 even where the text has a point.
    Field f{"X", 'N', static_cast<int>(std::strlen(odd)), 0, 0, 0};
    // strtod stops at the first character it can't use: "  1.2.3" gives 1.2, " 12 34" gives 12,
    // and "-" or "   - 4" gives 0. An exponent counts, so " 1e3" gives 1000.
    double want = std::strtod(odd, nullptr);
    EXPECT_EQ(DecodeField(f, reinterpret_cast<const uint8_t*>(odd)).number(), want) << odd;
  }
}

TEST(FieldCodecTest, DecodesEveryStoredForm) {
  auto bytes = [](std::string s) { return std::vector<uint8_t>(s.begin(), s.end()); };
  struct Case {
    Field field;
    // Forms with zero bytes are built with an explicit length, because a plain literal would end
    // at the first zero.
    std::string stored;
    // Binary forms are little-endian. The 'Y' bytes 40 e2 01 are 123456, which is 12.3456 at four
    // decimals. Blank numbers read as 0, and blank dates and all-zero datetimes as empty values.
    Value value;
  } cases[] = {
      {{"N", 'N', 6, 0, 0, 0}, "   -42", Value::Num(-42)},
      {{"N", 'N', 6, 0, 0, 0}, "      ", Value::Num(0)},
      {{"F", 'F', 10, 3, 0, 0}, "     1.250", Value::Num(1.25, 3)},
      {{"D", 'D', 8, 0, 0, 0}, "20240229", Value::OfDate({runtime::JulianDayFromYmd({2024, 2, 29})})},
      {{"D", 'D', 8, 0, 0, 0}, "        ", Value::OfDate({})},
      {{"T", 'T', 8, 0, 0, 0}, std::string("\xd2\x8a\x25\x00\x0b\xc5\xf3\x02", 8),
       Value::OfDateTime({2460370, 49530123})},
      {{"T", 'T', 8, 0, 0, 0}, std::string(8, '\0'), Value::OfDateTime({})},
      {{"L", 'L', 1, 0, 0, 0}, "T", Value::Logical(true)},
      {{"L", 'L', 1, 0, 0, 0}, "y", Value::Logical(true)},
      {{"L", 'L', 1, 0, 0, 0}, "?", Value::Logical(false)},
      {{"I", 'I', 4, 0, 0, 0}, std::string("\xf9\xff\xff\xff", 4), Value::Num(-7)},
      {{"Y", 'Y', 8, 4, 0, 0}, std::string("\x40\xe2\x01\0\0\0\0\0", 8), Value::Num(12.3456, 4)},
      {{"B", 'B', 8, 0, 0, 0}, std::string("\0\0\0\0\0\0\x0c\x40", 8), Value::Num(3.5)},
      {{"C", 'C', 3, 0, 0, 0}, "a\xd1 ", Value::Text("a\xd1 ")},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> b = bytes(c.stored);
    EXPECT_EQ(DecodeField(c.field, b.data()), c.value) << c.field.type << " " << c.stored;
  }
}

TEST(FieldCodecTest, EncodesDatesTimesAndLogicals) {
  Field d{"D", 'D', 8, 0, 0, 0}, t{"T", 'T', 8, 0, 0, 0}, l{"L", 'L', 1, 0, 0, 0};
  int32_t jdn = runtime::JulianDayFromYmd({2024, 2, 29});
  EXPECT_EQ(Encoded(d, Value::OfDate({jdn})), "20240229");
  EXPECT_EQ(Encoded(d, Value::OfDate({})), "        ");
  EXPECT_EQ(Encoded(t, Value::OfDateTime({2460370, 49530123})),
            std::string("\xd2\x8a\x25\x00\x0b\xc5\xf3\x02", 8));
  // A plain date is accepted by a datetime field: its day number 2460370 goes in the first four
  // bytes and the last four become zero.
  EXPECT_EQ(Encoded(t, Value::OfDate({jdn})), std::string("\xd2\x8a\x25\x00\0\0\0\0", 8));
  EXPECT_EQ(Encoded(l, Value::Logical(false)), "F");
  std::string buf = "xxxxxxxx";
  // Text is refused by type, even though these characters are just what a date field would store.
  EXPECT_EQ(EncodeField(d, Value::Text("20240101"), reinterpret_cast<uint8_t*>(buf.data()))
                .error_number(),
            runtime::err::kDataTypeMismatch);
  EXPECT_EQ(buf, "xxxxxxxx");
}

TEST(FieldCodecTest, NumbersBeyondTheStoredFormAreRefusedOrSaturated) {
  const Field i{"I", 'I', 4, 0, 0, 0}, y{"Y", 'Y', 8, 4, 0, 0};
  const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
  for (const Field* f : {&i, &y}) {
    // 1e300 is finite, yet far outside both a 32-bit integer and a 64-bit integer scaled by 10000.
    for (double v : {nan, inf, -inf, 1e300}) {
      std::string buf(8, 'x');
      EXPECT_EQ(EncodeField(*f, Value::Num(v), reinterpret_cast<uint8_t*>(buf.data())).error_number(),
                runtime::err::kNumericOverflow)
          << f->type << " " << v;
      // The buffer is eight bytes for both types, so for the four-byte 'I' field this also covers
      // the bytes after it.
      EXPECT_EQ(buf, std::string(8, 'x'));
    }
  }
  // A memo pointer of more digits than 32 bits hold is no block, however
  // the digits would wrap in 64 bits (2^64 + 10 here).
  const Field m{"M", 'M', 25, 0, 0, 0};
  const std::string wraps = "     18446744073709551626";
  EXPECT_EQ(LoadMemoBlock(m, reinterpret_cast<const uint8_t*>(wraps.data()), true), 0xFFFFFFFFu);
  // Same width, but really block 10, the number the longer digits would wrap to. The two results
  // must differ.
  const std::string ten = "                       10";
  EXPECT_EQ(LoadMemoBlock(m, reinterpret_cast<const uint8_t*>(ten.data()), true), 10u);
}

// Whether the bytes are what writing their own value gives back.
bool WritesBack(const Field& f, const std::string& stored) {
  // A refused encode counts as not writing back, just as differing bytes do.
  std::string back(stored.size(), '?');
  const Value v = DecodeField(f, reinterpret_cast<const uint8_t*>(stored.data()));
  return EncodeField(f, v, reinterpret_cast<uint8_t*>(back.data())).ok() && back == stored;
}

bool AsWritten(const Field& f, const std::string& stored) {
  return StoredAsWritten(f, reinterpret_cast<const uint8_t*>(stored.data()));
}

TEST(FieldCodecTest, StoredAsWrittenOnlyWhereTheValueWritesTheSameBytes) {
  const Field n9{"N", 'N', 9, 0, 0, 0}, n52{"N", 'N', 5, 2, 0, 0}, n1{"N", 'N', 1, 0, 0, 0};
  const Field n15{"N", 'N', 15, 0, 0, 0};
  const Field d{"D", 'D', 8, 0, 0, 0}, l{"L", 'L', 1, 0, 0, 0}, t{"T", 'T', 8, 0, 0, 0};
  const Field c{"C", 'C', 4, 0, 0, 0}, i{"I", 'I', 4, 0, 0, 0};
  const struct {
    // The table holds references, so the fields declared above must outlive it.
    const Field& field;
    std::string stored;
    bool as_written;
  } cases[] = {
      {n9, "   123456", true},   {n9, "        0", true},  {n9, "  -123456", true},
      {n9, "999999999", true},   {n9, "  0123456", false}, {n9, "       -0", false},
      {n9, "         ", false},  {n9, "   +12345", false}, {n9, "  12 3456", false},
      {n9, "123456   ", false},  {n9, "*********", false}, {n9, "   1234.5", false},
      {n52, " 1.50", true},      {n52, "-0.50", true},     {n52, " 0.00", true},
      {n52, "-0.00", false},     {n52, "  .50", false},    {n52, "  1.5", false},
      {n52, " 1,50", false},     {n1, "7", true},          {n1, "-", false},
      {n15, "999999999999999", true}, {n15, "-99999999999999", true},
      {d, "20240229", true},     {d, "        ", true},    {d, "20240230", false},
      {d, "2024 2 9", false},    {d, "00000000", false},   {l, "T", true},
      {l, "F", true},            {l, "t", false},          {l, " ", false},
      {t, std::string("\xd2\x8a\x25\x00\x0b\xc5\xf3\x02", 8), true},
      {t, std::string(8, '\0'), true},
      {t, std::string("\0\0\0\0\x01\0\0\0", 8), false},
      {t, std::string("\xd2\x8a\x25\x00\xff\xff\xff\xff", 8), false},
      {c, "a\xd1\0 ", true},     {i, std::string(4, '\0'), false},
  };
  for (const auto& k : cases) {
    EXPECT_EQ(AsWritten(k.field, k.stored), k.as_written) << k.field.type << " '" << k.stored << "'";
    // Only a true answer is held to the round trip. False promises nothing about whether the bytes
    // would change.
    if (k.as_written) {
      EXPECT_TRUE(WritesBack(k.field, k.stored)) << k.field.type << " '" << k.stored << "'";
    }
  }
  // Every number that fits its field, written with up to 15 digits, is
  // taken as it is stored; and whatever bytes are taken, their value
  // writes them back.
  std::mt19937_64 rng(23);
  for (int n = 0; n < 50000; ++n) {
    const int width = 1 + static_cast<int>(rng() % 15);
    const int decimals = width > 2 ? static_cast<int>(rng() % (width - 1)) : 0;
    const Field f{"X", 'N', width, decimals, 0, 0};
    // Rounds to the field's own decimals before storing: with two decimals, 1.23456 becomes
    // 123.456, then 123, then 1.23. The text then loses nothing of the value.
    const double v = std::round(std::pow(10.0, std::uniform_real_distribution<double>(-3, 15)(rng)) *
                                std::pow(10.0, decimals)) /
                     std::pow(10.0, decimals) * ((rng() & 1) ? -1 : 1);
    const std::string text = Encoded(f, Value::Num(v, decimals));
    int digits = 0;
    for (char ch : text) digits += ch >= '0' && ch <= '9';
    // A double keeps any decimal of up to 15 significant digits, so such text must be recognized.
    // Numbers too wide for the field are exempt.
    if (runtime::NumberFits(v, width, decimals) && digits <= 15) {
      ASSERT_TRUE(AsWritten(f, text)) << "'" << text << "' N(" << width << "," << decimals << ")";
    }
    std::string noise(static_cast<size_t>(width), ' ');
    // Draws from the 13 characters numeric text is made of, which mostly gives malformed strings
    // such as "4-.".
    for (char& ch : noise) ch = " -0123456789."[rng() % 13];
    for (const std::string& s : {text, noise}) {
      // Noise has no expected answer, so it is tested only when accepted.
      if (AsWritten(f, s)) {
        ASSERT_TRUE(WritesBack(f, s)) << "'" << s << "' N(" << width << "," << decimals << ")";
      }
    }
  }
}

}  // namespace
}  // namespace xbase
