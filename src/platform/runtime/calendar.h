// Calendar arithmetic and the date settings of a table environment.
//
// Dates are Julian day numbers (the count xBase stores in T and I fields);
// day 0 is the empty date. Conversions are proleptic Gregorian.
#ifndef PLATFORM_RUNTIME_CALENDAR_H_
#define PLATFORM_RUNTIME_CALENDAR_H_

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace runtime {

// Julian day number of 1970-01-01.
constexpr int32_t kJulianDayUnixEpoch = 2440588;
constexpr int32_t kMillisPerDay = 86'400'000;

struct Ymd {
  int year = 0;
  int month = 0;
  int day = 0;
  friend bool operator==(const Ymd&, const Ymd&) = default;
};

// REQUIRES: ValidYmd(ymd).
int32_t JulianDayFromYmd(const Ymd& ymd);
// REQUIRES: jdn > 0.
Ymd YmdFromJulianDay(int32_t jdn);
bool ValidYmd(const Ymd& ymd);
bool IsLeapYear(int year);
int DaysInMonth(int year, int month);

// The engine's date formats, by the names the system stores in its settings
// ("BRITISH" is day/month/year).
enum class DateFormat { kAmerican, kAnsi, kBritish, kFrench, kGerman, kItalian,
                        kJapan, kUsa, kMdy, kDmy, kYmd };

// Looks a format up by name, ignoring case. Unknown names give nullopt.
std::optional<DateFormat> DateFormatFromName(std::string_view name);

// Century handling: with century off, a year is shown with two digits, and a
// two-digit year read back is placed by the rollover (two-digit years from
// rollover_year up fall in rollover_century, those below in the next one).
struct DateSettings {
  DateFormat format = DateFormat::kAmerican;
  bool century = false;
  int rollover_century = 19;
  int rollover_year = 0;
  bool hours24 = false;
};

// Four-digit year for a two-digit one under the settings' rollover.
int ExpandYear(int two_digit_year, const DateSettings& settings);

// Date text as the settings say ("21/12/26" or "21/12/2026" for BRITISH);
// the empty date gives the format's blank mask ("  /  /  ").
std::string FormatDate(int32_t jdn, const DateSettings& settings);
// Date-time text: the date, a blank and the time ("21/12/26 05:42:00 PM" or,
// with 24-hour time, "21/12/26 17:42:00"). Empty gives the date mask alone
// followed by the time mask.
std::string FormatDateTime(int32_t jdn, int32_t millis, const DateSettings& settings);
// Parses text written in the settings' format (two-digit years expanded by
// the rollover). Blank text gives the empty date (0); nullopt when invalid.
std::optional<int32_t> ParseDate(std::string_view text, const DateSettings& settings);

// "YYYYMMDD" (DTOS); eight blanks for the empty date.
std::string DateToDtos(int32_t jdn);
// "YYYYMMDDhhmmss"; fourteen blanks for the empty date-time.
std::string DateTimeToTtos(int32_t jdn, int32_t millis);
// Parses "YYYYMMDD"; all blanks give 0; nullopt when invalid.
std::optional<int32_t> DtosToDate(std::string_view text);

}  // namespace runtime

#endif  // PLATFORM_RUNTIME_CALENDAR_H_
