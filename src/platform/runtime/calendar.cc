/*
 * Converts between calendar dates and Julian day numbers, and reads and writes those day numbers
 * as text. Text in a user's format goes through ShapeOf, which reduces a DateFormat to a field
 * order and a separator, so formatting and parsing agree on the order. Both parsers check their
 * fields with ValidYmd before they call JulianDayFromYmd, which checks nothing itself. Writers
 * treat a day number of 0 or less as the empty date, and parsers return 0 for blank text. No
 * function keeps state; the settings come in with each call.
 */
#include "platform/runtime/calendar.h"

#include <array>
#include <cstdio>

#include "platform/runtime/text.h"

namespace runtime {

bool IsLeapYear(int year) {
  return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int DaysInMonth(int year, int month) {
  static constexpr std::array<int, 12> kDays = {31, 28, 31, 30, 31, 30,
                                                31, 31, 30, 31, 30, 31};
  // Must come before the table is indexed with month - 1.
  if (month < 1 || month > 12) return 0;
  return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

bool ValidYmd(const Ymd& d) {
  return d.year >= 1 && d.year <= 9999 && d.month >= 1 && d.month <= 12 &&
         d.day >= 1 && d.day <= DaysInMonth(d.year, d.month);
}

// Fliegel and Van Flandern's integer conversion.
int32_t JulianDayFromYmd(const Ymd& d) {
  const int64_t y = d.year, m = d.month, day = d.day;
  // Division truncates toward zero, so a is -1 for January and February and 0 from March on: those
  // two months count as the end of the year before. For 1970-01-01 the terms are 2472377 + 336 -
  // 51 + 1 - 32075 = 2440588.
  const int64_t a = (m - 14) / 12;
  return static_cast<int32_t>((1461 * (y + 4800 + a)) / 4 +
                              (367 * (m - 2 - 12 * a)) / 12 -
                              (3 * ((y + 4900 + a) / 100)) / 4 + day - 32075);
}

Ymd YmdFromJulianDay(int32_t jdn) {
  // Widened before the addition, so neither the sum nor the products below can overflow for a
  // 32-bit day number.
  int64_t l = static_cast<int64_t>(jdn) + 68569;
  const int64_t n = (4 * l) / 146097;
  l = l - (146097 * n + 3) / 4;
  const int64_t i = (4000 * (l + 1)) / 1461001;
  l = l - (1461 * i) / 4 + 31;
  const int64_t j = (80 * l) / 2447;
  const int64_t day = l - (2447 * j) / 80;
  // From here l is a carry into the next year. j counts months from March as 1, so j = 11 gives l
  // = 1 and month 11 + 2 - 12 = 1. Day 2440588 arrives here with n = 68, i = 69 and j = 11, and
  // the year is 100 * 19 + 69 + 1 = 1970.
  l = j / 11;
  const int64_t month = j + 2 - 12 * l;
  const int64_t year = 100 * (n - 49) + i + l;
  return Ymd{static_cast<int>(year), static_cast<int>(month), static_cast<int>(day)};
}

namespace {

enum class Order { kMdy, kDmy, kYmd };

struct FormatShape {
  Order order;
  char sep;
};

FormatShape ShapeOf(DateFormat f) {
  switch (f) {
    case DateFormat::kAmerican: return {Order::kMdy, '/'};
    case DateFormat::kAnsi: return {Order::kYmd, '.'};
    case DateFormat::kBritish: return {Order::kDmy, '/'};
    case DateFormat::kFrench: return {Order::kDmy, '/'};
    case DateFormat::kGerman: return {Order::kDmy, '.'};
    case DateFormat::kItalian: return {Order::kDmy, '-'};
    case DateFormat::kJapan: return {Order::kYmd, '/'};
    case DateFormat::kUsa: return {Order::kMdy, '-'};
    case DateFormat::kMdy: return {Order::kMdy, '/'};
    case DateFormat::kDmy: return {Order::kDmy, '/'};
    case DateFormat::kYmd: return {Order::kYmd, '/'};
  }
  // Reached only by a value that is none of the enumerators; it gets the American shape.
  return {Order::kMdy, '/'};
}

// The remainder cuts a full year to its last two digits, 2026 to "26", and leaves days and months
// as they are.
std::string Two(int v) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "%02d", v % 100);
  return buf;
}

std::string YearText(int year, bool century) {
  char buf[8];
  if (century) {
    std::snprintf(buf, sizeof buf, "%04d", year);
    return buf;
  }
  return Two(year);
}

}  // namespace

std::optional<DateFormat> DateFormatFromName(std::string_view name) {
  struct Entry { std::string_view name; DateFormat format; };
  static constexpr Entry kNames[] = {
      {"AMERICAN", DateFormat::kAmerican}, {"ANSI", DateFormat::kAnsi},
      {"BRITISH", DateFormat::kBritish},   {"FRENCH", DateFormat::kFrench},
      {"GERMAN", DateFormat::kGerman},     {"ITALIAN", DateFormat::kItalian},
      {"JAPAN", DateFormat::kJapan},       {"USA", DateFormat::kUsa},
      {"MDY", DateFormat::kMdy},           {"DMY", DateFormat::kDmy},
      {"YMD", DateFormat::kYmd},
  };
  const std::string trimmed = TrimRight(name);
  for (const Entry& e : kNames) {
    if (EqualsNoCase(trimmed, e.name)) return e.format;
  }
  return std::nullopt;
}

// With rollover_century 19 and rollover_year 50, 50 becomes 1950 and 49 becomes 2049. With
// rollover_year 0, every two-digit year falls in rollover_century.
int ExpandYear(int yy, const DateSettings& s) {
  const int base = s.rollover_century * 100;
  return yy >= s.rollover_year ? base + yy : base + 100 + yy;
}

std::string FormatDate(int32_t jdn, const DateSettings& s) {
  const FormatShape shape = ShapeOf(s.format);
  const std::string sep(1, shape.sep);
  // The blank year is as wide as the one a real date would show, so the mask lines up with dates
  // under the same settings.
  if (jdn <= 0) {
    const std::string yy = s.century ? "    " : "  ";
    switch (shape.order) {
      case Order::kYmd: return yy + sep + "  " + sep + "  ";
      default: return "  " + sep + "  " + sep + yy;
    }
  }
  const Ymd d = YmdFromJulianDay(jdn);
  const std::string y = YearText(d.year, s.century);
  switch (shape.order) {
    case Order::kMdy: return Two(d.month) + sep + Two(d.day) + sep + y;
    case Order::kDmy: return Two(d.day) + sep + Two(d.month) + sep + y;
    case Order::kYmd: return y + sep + Two(d.month) + sep + Two(d.day);
  }
  return {};
}

std::string FormatDateTime(int32_t jdn, int32_t millis, const DateSettings& s) {
  const std::string date = FormatDate(jdn, s);
  if (jdn <= 0) return date + (s.hours24 ? "   :  :  " : "   :  :  AM");
  // Milliseconds below a full second are dropped, not rounded: 63,720,999 still gives 17:42:00.
  const int secs = millis / 1000;
  int h = secs / 3600;
  const int m = (secs / 60) % 60, sec = secs % 60;
  char buf[32];
  if (s.hours24) {
    std::snprintf(buf, sizeof buf, " %02d:%02d:%02d", h, m, sec);
  } else {
    // Chosen before h is reduced, since 17 becomes 5 below. Hours 0 and 12 both reduce to 0 and
    // are shown as 12, with AM and PM telling them apart.
    const char* ampm = h < 12 ? "AM" : "PM";
    h %= 12;
    if (h == 0) h = 12;
    std::snprintf(buf, sizeof buf, " %02d:%02d:%02d %s", h, m, sec, ampm);
  }
  return date + buf;
}

std::optional<int32_t> ParseDate(std::string_view text, const DateSettings& s) {
  // Separators alone count as blank, so the empty mask that FormatDate writes reads back as the
  // empty date.
  if (TrimRight(text).empty() || text.find_first_not_of(" /.-") == std::string_view::npos)
    return 0;
  int parts[3] = {0, 0, 0};
  int digits[3] = {0, 0, 0};
  int idx = 0;
  for (char c : text) {
    if (c >= '0' && c <= '9') {
      // Extra separators can take idx past the arrays, so this guards the writes below; the check
      // after the loop rejects such text when no digit follows.
      if (idx > 2) return std::nullopt;
      parts[idx] = parts[idx] * 10 + (c - '0');
      // No part of a valid date is above 9999; stop before `int` overflows.
      if (parts[idx] > 9999) return std::nullopt;
      ++digits[idx];
    } else if (c == '/' || c == '.' || c == '-') {
      // All three separators are accepted whatever the format's own is. Blanks are skipped
      // wherever they stand.
      ++idx;
    } else if (c != ' ') {
      return std::nullopt;
    }
  }
  if (idx != 2) return std::nullopt;
  const Order order = ShapeOf(s.format).order;
  // These positions are those of month/day/year; the other two orders replace them.
  int yi = 2, mi = 0, di = 1;
  if (order == Order::kDmy) { di = 0; mi = 1; yi = 2; }
  if (order == Order::kYmd) { yi = 0; mi = 1; di = 2; }
  Ymd d{parts[yi], parts[mi], parts[di]};
  // Decided by the digits written, not by the value: "26" is expanded, while "0026" stays the year
  // 26.
  if (digits[yi] <= 2) d.year = ExpandYear(d.year, s);
  if (!ValidYmd(d)) return std::nullopt;
  return JulianDayFromYmd(d);
}

std::string DateToDtos(int32_t jdn) {
  if (jdn <= 0) return std::string(8, ' ');
  const Ymd d = YmdFromJulianDay(jdn);
  char buf[16];
  std::snprintf(buf, sizeof buf, "%04d%02d%02d", d.year, d.month, d.day);
  return buf;
}

std::string DateTimeToTtos(int32_t jdn, int32_t millis) {
  if (jdn <= 0) return std::string(14, ' ');
  const int secs = millis / 1000;
  char buf[16];
  std::snprintf(buf, sizeof buf, "%02d%02d%02d", secs / 3600, (secs / 60) % 60, secs % 60);
  return DateToDtos(jdn) + buf;
}

std::optional<int32_t> DtosToDate(std::string_view t) {
  if (t.size() != 8) return std::nullopt;
  if (t.find_first_not_of(' ') == std::string_view::npos) return 0;
  Ymd d;
  // Checked first because std::stoi would accept a sign or leading blanks, and throws when it
  // finds no number.
  for (int i = 0; i < 8; ++i) {
    if (t[i] < '0' || t[i] > '9') return std::nullopt;
  }
  d.year = std::stoi(std::string(t.substr(0, 4)));
  d.month = std::stoi(std::string(t.substr(4, 2)));
  d.day = std::stoi(std::string(t.substr(6, 2)));
  if (!ValidYmd(d)) return std::nullopt;
  return JulianDayFromYmd(d);
}

}  // namespace runtime
