/*
 * Tests the conversion between calendar dates and Julian day numbers, and the reading and printing
 * of dates under DateSettings. Day 0 stands for the empty date, so a parser gives 0 for blank text
 * and nullopt for text that is no date; callers must keep the two apart.
 */
#include "platform/runtime/calendar.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace runtime {
namespace {

TEST(CalendarTest, JulianDayAnchors) {
  EXPECT_EQ(JulianDayFromYmd({1970, 1, 1}), 2440588);
  EXPECT_EQ(JulianDayFromYmd({2000, 1, 1}), 2451545);
  EXPECT_EQ(JulianDayFromYmd({9999, 1, 1}), 5373120);
  EXPECT_EQ(YmdFromJulianDay(2451545), (Ymd{2000, 1, 1}));
  // Goes from 1 January 1900 in steps of 13 days into March 1902, so both directions must agree
  // about 1900 having no 29 February.
  for (int32_t j = 2415021; j < 2415021 + 800; j += 13) {
    EXPECT_EQ(JulianDayFromYmd(YmdFromJulianDay(j)), j);
  }
}

TEST(CalendarTest, DaysBetweenDates) {
  EXPECT_EQ(JulianDayFromYmd({9999, 1, 1}) - JulianDayFromYmd({9998, 12, 31}), 1);
  // 29 February 2024 lies between, hence 2. The year 1900 divides by 100 but not by 400, hence 1
  // below.
  EXPECT_EQ(JulianDayFromYmd({2024, 3, 1}) - JulianDayFromYmd({2024, 2, 28}), 2);
  EXPECT_EQ(JulianDayFromYmd({1900, 3, 1}) - JulianDayFromYmd({1900, 2, 28}), 1);
}

TEST(CalendarTest, BritishFormatWithAndWithoutCentury) {
  DateSettings s;
  s.format = DateFormat::kBritish;
  const int32_t d = JulianDayFromYmd({2026, 12, 21});
  EXPECT_EQ(FormatDate(d, s), "21/12/26");
  s.century = true;
  EXPECT_EQ(FormatDate(d, s), "21/12/2026");
  // The empty date keeps its separators and the full width, four blanks for the year with the
  // century on.
  EXPECT_EQ(FormatDate(0, s), "  /  /    ");
  s.format = DateFormat::kAnsi;
  EXPECT_EQ(FormatDate(d, s), "2026.12.21");
}

TEST(CalendarTest, RolloverPlacesTwoDigitYears) {
  DateSettings s;
  s.format = DateFormat::kBritish;
  // The hundred-year window starts at 1940: 40 to 99 become 1940 to 1999, and 0 to 39 become 2000
  // to 2039.
  s.rollover_century = 19;
  s.rollover_year = 40;
  EXPECT_EQ(ExpandYear(40, s), 1940);
  EXPECT_EQ(ExpandYear(99, s), 1999);
  EXPECT_EQ(ExpandYear(39, s), 2039);
  EXPECT_EQ(ExpandYear(0, s), 2000);
  EXPECT_EQ(ParseDate("05/06/41", s), JulianDayFromYmd({1941, 6, 5}));
  EXPECT_EQ(ParseDate("05/06/12", s), JulianDayFromYmd({2012, 6, 5}));
  EXPECT_EQ(ParseDate("31/02/12", s), std::nullopt);
  EXPECT_EQ(ParseDate("  /  /  ", s), 0);
}

TEST(CalendarTest, DateTextsWithLongNumbersAreRefused) {
  DateSettings s;
  s.format = DateFormat::kBritish;
  const std::string forty(40, '9');
  // Forty digits overflow the integer types and 2147483648 is one past the int32 range, while
  // 10000 fits but lies beyond the year 9999.
  const std::vector<std::string> texts = {forty + "/06/2012", "05/" + forty + "/2012",
                                         "05/06/" + forty, "05/06/2147483648", "05/06/10000"};
  for (const std::string& text : texts) {
    EXPECT_EQ(ParseDate(text, s), std::nullopt) << text;
  }
  // Leading zeros are harmless: the value decides, not the number of digits.
  EXPECT_EQ(ParseDate("0000000000000000000000000005/06/2012", s), JulianDayFromYmd({2012, 6, 5}));
  EXPECT_EQ(ParseDate("05/06/9999", s), JulianDayFromYmd({9999, 6, 5}));
}

TEST(CalendarTest, DateTimeTexts) {
  DateSettings s;
  s.format = DateFormat::kBritish;
  s.hours24 = true;
  const int32_t d = JulianDayFromYmd({2026, 1, 2});
  // Times are milliseconds since midnight: 17:05:09 is 61509 seconds, or 61509000.
  EXPECT_EQ(FormatDateTime(d, (17 * 3600 + 5 * 60 + 9) * 1000, s), "02/01/26 17:05:09");
  s.hours24 = false;
  EXPECT_EQ(FormatDateTime(d, (17 * 3600 + 5 * 60 + 9) * 1000, s), "02/01/26 05:05:09 PM");
  EXPECT_EQ(DateToDtos(d), "20260102");
  EXPECT_EQ(DateTimeToTtos(d, 3600 * 1000), "20260102010000");
  EXPECT_EQ(DateToDtos(0), "        ");
  EXPECT_EQ(DtosToDate("20260102"), d);
  EXPECT_EQ(DtosToDate("2026010X"), std::nullopt);
}

TEST(CalendarTest, FormatNamesIgnoreCase) {
  EXPECT_EQ(DateFormatFromName("british"), DateFormat::kBritish);
  EXPECT_EQ(DateFormatFromName("BRITISH  "), DateFormat::kBritish);
  EXPECT_EQ(DateFormatFromName("KLINGON"), std::nullopt);
}

}  // namespace
}  // namespace runtime
