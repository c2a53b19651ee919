// The key encodings as the engine computes them from the expressions this
// area hands it, tzdesc and tzddesc included.
#include <gtest/gtest.h>

#include "platform/runtime/calendar.h"
#include "platform/runtime/text.h"
#include "platform/xbase/key_expression.h"
#include "reorg/builders/desc_keys.h"
#include "reorg/builders/key_spelling.h"

namespace reorg {
namespace {

using runtime::Value;

// One record of one field.
class OneField : public xbase::RecordView {
 public:
  OneField(char type, int width, int decimals, Value v)
      : type_(type), width_(width), decimals_(decimals), value_(std::move(v)) {}
  // The lookup ignores case, and an unknown name yields nullopt. Index 0 is the one handed back to
  // FieldValue.
  std::optional<xbase::KeyField> FindField(std::string_view name) const override {
    if (!runtime::EqualsNoCase(name, "f")) return std::nullopt;
    return xbase::KeyField{0, type_, width_, decimals_};
  }
  // The index can be ignored because FindField hands out no other than 0.
  Value FieldValue(int) const override { return value_; }

 private:
  char type_;
  int width_, decimals_;
  Value value_;
};

int32_t Jdn(int y, int m, int d) { return runtime::JulianDayFromYmd({y, m, d}); }
Value D(int y, int m, int d) { return Value::OfDate({Jdn(y, m, d)}); }
// The time part is milliseconds since midnight: 17:42:05 is 63725 seconds, stored as 63725000.
Value T(int y, int m, int d, int hh, int mm, int ss) {
  return Value::OfDateTime({Jdn(y, m, d), ((hh * 60 + mm) * 60 + ss) * 1000});
}

class KeyEncodingTest : public ::testing::Test {
 protected:
  // Registration comes before any test body runs, so the descending functions are in the table
  // when a key compiles. gtest builds a new fixture, and so a new table, for each test.
  KeyEncodingTest() { RegisterDescKeyFunctions(functions); }

  // The key of a one-part tag over a field f holding `v`; `stored` is the
  // field's type in the table (the part's own, unless given).
  std::string KeyOf(catalog::KeyPart part, Value v, char stored = 0) {
    part.field = "f";
    const OneField record(stored ? stored : part.type, part.width, part.decimals, std::move(v));
    xbase::Result<std::string> text = SpellKeyPart(part);
    EXPECT_TRUE(text.ok()) << text.status().message();
    // EXPECT_TRUE records the failure but carries on, so this return keeps the empty result from
    // being dereferenced below.
    if (!text.ok()) return "?";
    xbase::Result<xbase::KeyExpression> e = xbase::KeyExpression::Compile(*text, record, functions);
    EXPECT_TRUE(e.ok()) << *text << ": " << e.status().message();
    if (!e.ok()) return "?";
    // The compiled width must agree with the length the catalog works out by itself, whatever the
    // value in the record.
    EXPECT_EQ(static_cast<int>(e->width()), catalog::KeyPartLength(part)) << *text;
    std::string key;
    e->EvaluateKey(record, &key);
    return key;
  }

  xbase::KeyFunctions functions;
};

// Descending numbers are the largest value of the picture minus the value, one character wider
// than the field: for N(2), 99 - 5 gives " 94", and 99 - (-9) gives "108", which needs the third
// place. Descending dates count the days left until 9999-01-01 in 15 characters with six decimals,
// so noon of the day before is 0.5. Empty dates give blanks of the full key width, ascending or
// descending.
TEST_F(KeyEncodingTest, EveryPartGivesItsText) {
  struct Case {
    const char* what;
    catalog::KeyPart part;
    Value value;
    std::string key;
  } cases[] = {
      {"N(4) 3", {"", 'N', 4}, Value::Num(3), "   3"},
      {"N(4) -5", {"", 'N', 4}, Value::Num(-5), "  -5"},
      {"N(6) 1234", {"", 'N', 6}, Value::Num(1234), "  1234"},
      {"N(7,2) 12.5", {"", 'N', 7, 2}, Value::Num(12.5, 2), "  12.50"},
      {"N(2) desc 99", {"", 'N', 2, 0, true}, Value::Num(99), "  0"},
      {"N(2) desc 0", {"", 'N', 2, 0, true}, Value::Num(0), " 99"},
      {"N(2) desc -9", {"", 'N', 2, 0, true}, Value::Num(-9), "108"},
      {"N(2) desc 5", {"", 'N', 2, 0, true}, Value::Num(5), " 94"},
      {"N(11,3) desc 1.5", {"", 'N', 11, 3, true}, Value::Num(1.5, 3), " 9999998.499"},
      {"C(6)", {"", 'C', 6}, Value::Text("AB    "), "AB    "},
      {"C(4) desc blanks", {"", 'C', 4, 0, true}, Value::Text("    "), std::string(4, '\xDE')},
      {"D", {"", 'D'}, D(2026, 12, 21), "20261221"},
      {"D empty", {"", 'D'}, Value::OfDate({}), "        "},
      {"T", {"", 'T'}, T(2026, 12, 21, 17, 42, 5), "20261221174205"},
      {"T empty", {"", 'T'}, Value::OfDateTime({}), std::string(14, ' ')},
      {"D desc 9999-01-01", {"", 'D', 0, 0, true}, D(9999, 1, 1), "       0.000000"},
      {"D desc the day before", {"", 'D', 0, 0, true}, D(9998, 12, 31), "       1.000000"},
      {"T desc noon of the day before", {"", 'T', 0, 0, true}, T(9998, 12, 31, 12, 0, 0),
       "       0.500000"},
      {"D desc empty", {"", 'D', 0, 0, true}, Value::OfDate({}), std::string(15, ' ')},
      {"D desc 2024-01-01", {"", 'D', 0, 0, true}, D(2024, 1, 1), " 2912809.000000"},
      {"D desc 2023-12-31", {"", 'D', 0, 0, true}, D(2023, 12, 31), " 2912810.000000"},
  };
  for (const Case& c : cases) EXPECT_EQ(KeyOf(c.part, c.value), c.key) << c.what;
}

// The part's own type does not say which form applies, so the stored type is passed to KeyOf.
// Midnight gives the same key as the plain date, and 18:00 on 2023-12-31 gives 2912810 - 0.75 =
// 2912809.25.
TEST_F(KeyEncodingTest, ADateOrDateTimePartTakesItsFormFromTheField) {
  const catalog::KeyPart part{"", catalog::kDateOrDateTime, 0, 0, true};
  EXPECT_EQ(KeyOf(part, D(2024, 1, 1), 'D'), " 2912809.000000");
  EXPECT_EQ(KeyOf(part, T(2024, 1, 1, 0, 0, 0), 'T'), " 2912809.000000");
  EXPECT_EQ(KeyOf(part, T(2023, 12, 31, 18, 0, 0), 'T'), " 2912809.250000");
}

TEST_F(KeyEncodingTest, PartsConcatenateWithoutSeparators) {
  // acreruc of ACREED: ruc_acreed C(14) + nro_acreed N(6).
  class Two : public xbase::RecordView {
   public:
    std::optional<xbase::KeyField> FindField(std::string_view name) const override {
      if (runtime::EqualsNoCase(name, "ruc_acreed")) return xbase::KeyField{0, 'C', 14, 0};
      if (runtime::EqualsNoCase(name, "nro_acreed")) return xbase::KeyField{1, 'N', 6, 0};
      return std::nullopt;
    }
    Value FieldValue(int i) const override {
      return i == 0 ? Value::Text("ABC           ") : Value::Num(17);
    }
  } record;
  const std::vector<catalog::KeyPart> parts = {{"ruc_acreed", 'C', 14}, {"nro_acreed", 'N', 6}};
  xbase::Result<xbase::KeyExpression> e =
      xbase::KeyExpression::Compile(SpellKey(parts).value(), record, functions);
  // ASSERT rather than EXPECT, because e is dereferenced below.
  ASSERT_TRUE(e.ok()) << e.status().message();
  std::string key;
  e->EvaluateKey(record, &key);
  // The text keeps its trailing blanks and the number its leading ones; these fixed widths, 14 + 6
  // = 20, mark where one part ends.
  EXPECT_EQ(key, "ABC" + std::string(11, ' ') + "    17");
  EXPECT_EQ(key.size(), 20u);
  EXPECT_EQ(catalog::KeyLength(parts), 20);
}

TEST_F(KeyEncodingTest, DescendingPartsReverseTheOrder) {
  const catalog::KeyPart n{"", 'N', 2, 0, true};
  // 99 - 50 gives " 49", which sorts before " 96" from 99 - 3.
  EXPECT_LT(KeyOf(n, Value::Num(50)), KeyOf(n, Value::Num(3)));
  const catalog::KeyPart d{"", 'D', 0, 0, true};
  // The later date has fewer days left until 9999-01-01, so its text is smaller.
  EXPECT_LT(KeyOf(d, D(2021, 1, 1)), KeyOf(d, D(2020, 1, 1)));
  const catalog::KeyPart c{"", 'C', 3, 0, true};
  EXPECT_LT(KeyOf(c, Value::Text("ZZ ")), KeyOf(c, Value::Text("AB ")));
  // Ascending numeric text puts 3 before -5: negatives lose their place.
  const catalog::KeyPart a{"", 'N', 4};
  // The third character decides: the blank in "   3" sorts before the minus sign in "  -5".
  EXPECT_LT(KeyOf(a, Value::Num(3)), KeyOf(a, Value::Num(-5)));
}

// tzdesc keys texts only, in a key as called by name: anything else is a
// data type mismatch, found when the key compiles.
TEST_F(KeyEncodingTest, TzdescOfANumberIsATypeMismatchInAKeyAsInAProgram) {
  // The record supplies a numeric f, so the argument's type is already known when the key
  // compiles; no key is evaluated here.
  const OneField record('N', 4, 0, Value::Num(7));
  xbase::Result<xbase::KeyExpression> e = xbase::KeyExpression::Compile("TZDESC(f)", record, functions);
  ASSERT_FALSE(e.ok());
  EXPECT_EQ(e.status().error_number(), runtime::err::kDataTypeMismatch) << e.status().message();
}

}  // namespace
}  // namespace reorg
