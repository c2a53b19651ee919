/*
 * Checks the two functions that turn a value into a key which sorts in descending order inside an
 * ascending index. DescendingDate writes the days left until 9999-01-01 as fixed-width text, and
 * DescendingText replaces each byte by 254 minus itself. The first tests call them directly; the
 * last two go through the registry, where they are tzddesc and tzdesc.
 */
#include "reorg/builders/desc_keys.h"

#include <gtest/gtest.h>

#include "platform/runtime/calendar.h"
#include "platform/runtime/runtime.h"
#include "support/recording_reporter.h"

namespace reorg {
namespace {

using runtime::Value;

Value D(int y, int m, int d) { return Value::OfDate({runtime::JulianDayFromYmd({y, m, d})}); }
// The time part is kept as milliseconds since midnight: 23:59:59 gives 86399000.
Value T(int y, int m, int d, int hh, int mm, int ss, int ms = 0) {
  return Value::OfDateTime(
      {runtime::JulianDayFromYmd({y, m, d}), ((hh * 60 + mm) * 60 + ss) * 1000 + ms});
}

struct DateCase {
  const char* what;
  Value value;
  const char* text;
};

TEST(TzddescTest, DaysToTheEndOfTheDomainIn15Characters) {
  // One second is 1/86400 of a day, 0.0000116, which prints as 0.000012. In the case with 600 ms,
  // 58.6 seconds round to 59 and so leave one second; cutting them off would leave two and print
  // 0.000023. Empty values give 15 blanks, so the key keeps its width.
  const DateCase cases[] = {
      {"9999-01-01", D(9999, 1, 1), "       0.000000"},
      {"the day before", D(9998, 12, 31), "       1.000000"},
      {"noon of the day before", T(9998, 12, 31, 12, 0, 0), "       0.500000"},
      {"midnight equals its date", T(9998, 12, 31, 0, 0, 0), "       1.000000"},
      {"one second before the end", T(9998, 12, 31, 23, 59, 59), "       0.000012"},
      {"a later date is negative", D(9999, 1, 2), "      -1.000000"},
      {"a later instant is negative", T(9999, 1, 1, 12, 0, 0), "      -0.500000"},
      {"2026-12-21", D(2026, 12, 21), " 2911724.000000"},
      {"milliseconds round to the second", T(9998, 12, 31, 23, 59, 58, 600), "       0.000012"},
      {"empty date", Value::OfDate({}), "               "},
      {"empty date-time", Value::OfDateTime({}), "               "},
  };
  for (const DateCase& c : cases) {
    const Value got = DescendingDate(c.value);
    ASSERT_TRUE(got.is_text()) << c.what;
    EXPECT_EQ(got.text(), c.text) << c.what;
    EXPECT_EQ(got.text().size(), 15u) << c.what;
  }
}

TEST(TzddescTest, LaterInstantsSortFirst) {
  // One second apart is the closest pair that must still differ, and six decimals are enough to
  // show it. Right alignment makes text order agree with numeric order for counts that are not
  // negative.
  const Value earlier = DescendingDate(T(2020, 5, 1, 10, 0, 0));
  const Value later = DescendingDate(T(2020, 5, 1, 10, 0, 1));
  EXPECT_LT(later.text(), earlier.text());
  EXPECT_LT(DescendingDate(D(2021, 1, 1)).text(), DescendingDate(D(2020, 12, 31)).text());
}

TEST(TzddescTest, OtherValuesComeBackUnchanged) {
  for (const Value& v : {Value::Num(12.5, 1), Value::Text("abc"), Value::Logical(true)}) {
    EXPECT_EQ(DescendingDate(v), v);
  }
}

TEST(TzdescTest, EveryByteBecomes254MinusItself) {
  // A blank is 0x20, and 254 - 32 = 222 = 0xDE.
  EXPECT_EQ(DescendingText("    "), std::string(4, '\xDE'));
  EXPECT_EQ(DescendingText(""), "");
  EXPECT_EQ(DescendingText("A"), std::string(1, static_cast<char>(254 - 'A')));
  // The length is given because a string built from the bare literal would end at the zero byte.
  EXPECT_EQ(DescendingText(std::string("\x00\xFE", 2)), std::string("\xFE\x00", 2));
  // 255 has no image under the rule; it takes the image of 254.
  EXPECT_EQ(DescendingText("\xFF"), std::string(1, '\0'));
}

TEST(TzdescTest, ReversesTheOrderOfTextsOfOneLength) {
  // All texts are four bytes long. The last literal is split because "b" is a hex digit and would
  // otherwise be read as part of the \xE1 escape.
  const std::string texts[] = {"ABC ", "ABD ", "AB  ", "Z   ", "a   ", "\xE1" "b  "};
  for (const std::string& a : texts) {
    for (const std::string& b : texts) {
      // Compared as unsigned bytes: where char is signed, 0xE1 would be negative and sort before
      // the letters.
      const auto ua = reinterpret_cast<const unsigned char*>(a.data());
      const auto ub = reinterpret_cast<const unsigned char*>(b.data());
      const bool less = std::lexicographical_compare(ua, ua + a.size(), ub, ub + b.size());
      const std::string da = DescendingText(a), db = DescendingText(b);
      const auto uda = reinterpret_cast<const unsigned char*>(da.data());
      const auto udb = reinterpret_cast<const unsigned char*>(db.data());
      // The operands are swapped, so a before b must mean that b's key comes before a's. Equal
      // texts are covered too: both sides are then false.
      EXPECT_EQ(less, std::lexicographical_compare(udb, udb + db.size(), uda, uda + da.size()))
          << a << " / " << b;
    }
  }
}

TEST(DescKeyFunctionsTest, CallableByNameWithNoProcedureFileLoaded) {
  runtime::Runtime rt;
  RegisterDescKeyPrograms(rt.registry(), rt.dispatcher());
  rt.registry().DefineModule("c474");
  ASSERT_FALSE(rt.registry().LoadOnly("c474"));
  // Dropping the loaded modules must not take the two functions along. The calls below also show
  // that the case of the name does not matter.
  rt.registry().DropAll();
  const Value text = Value::Text("  ");
  EXPECT_EQ(rt.registry().Call("TZDESC", runtime::Args(&text, 1)).text(), "\xDE\xDE");
  const Value date = D(9998, 12, 31);
  EXPECT_EQ(rt.registry().Call("tzddesc", runtime::Args(&date, 1)).text(), "       1.000000");
}

TEST(DescKeyFunctionsTest, TzdescOfANonTextIsAnError) {
  runtime::Runtime rt;
  testsupport::RecordingReporter quiet;
  rt.dispatcher().SetReporter(&quiet);
  RegisterDescKeyPrograms(rt.registry(), rt.dispatcher());
  // Unlike tzddesc, which hands back values it does not convert, tzdesc refuses a number.
  const Value n = Value::Num(3);
  const runtime::CallResult r = rt.registry().Run("tzdesc", runtime::Args(&n, 1));
  EXPECT_FALSE(r.ok());
  EXPECT_EQ(r.error.number, runtime::err::kDataTypeMismatch);
}

}  // namespace
}  // namespace reorg
