/*
 * Converts plain values to element text and back. The readers report no errors: a number falls
 * back to 0, and a date or date-time to the empty one. DateAt is the first step of both date
 * readers; it advances a position from which the caller goes on, so each reader decides what may
 * follow the date.
 */
#include "einvoice/types/sdt_value_text.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>

#include "platform/runtime/calendar.h"

namespace einvoice {

namespace {

bool IsBlankChar(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

std::string_view TrimBlanks(std::string_view t) {
  while (!t.empty() && IsBlankChar(t.front())) t.remove_prefix(1);
  while (!t.empty() && IsBlankChar(t.back())) t.remove_suffix(1);
  return t;
}

// Reads 1 to `max` digits at `*pos`.
std::optional<int> Digits(std::string_view t, size_t* pos, size_t max) {
  size_t start = *pos;
  int v = 0;
  while (*pos < t.size() && IsDigit(t[*pos]) && *pos - start < max) v = v * 10 + (t[(*pos)++] - '0');
  if (*pos == start) return std::nullopt;
  return v;
}

// A year-first date at the start of `t`; *pos is left after it.
std::optional<int32_t> DateAt(std::string_view t, size_t* pos) {
  std::optional<int> y = Digits(t, pos, 4);
  if (!y || *pos >= t.size() || (t[*pos] != '/' && t[*pos] != '-')) return std::nullopt;
  // The second separator must equal the first, so "2024/05-01" is refused. Month and day may have
  // one digit, as in "2024-5-1".
  const char sep = t[(*pos)++];
  std::optional<int> m = Digits(t, pos, 2);
  if (!m || *pos >= t.size() || t[*pos] != sep) return std::nullopt;
  ++*pos;
  std::optional<int> d = Digits(t, pos, 2);
  if (!d) return std::nullopt;
  runtime::Ymd ymd{*y, *m, *d};
  if (!runtime::ValidYmd(ymd)) return std::nullopt;
  return runtime::JulianDayFromYmd(ymd);
}

}  // namespace

bool IsBlank(std::string_view text) {
  for (char c : text)
    if (!IsBlankChar(c)) return false;
  return true;
}

std::string NumberText(double value) {
  // Negative zero also compares equal to 0, so "-0" is never written.
  if (value == 0 || !std::isfinite(value)) return "0";
  // to_chars, unlike printf, writes "." whatever the locale.
  char buf[400];
  // Fifteen digits hide binary rounding: 0.1 + 0.2 gives "0.3".
  auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::general, 15);
  std::string s(buf, r.ptr);
  if (s.find('e') == std::string::npos) return s;
  // Too large or too small for the general form: fixed notation, at most
  // 15 significant digits, trailing zeros cut.
  const double magnitude = std::fabs(value);
  // For 0.00001234 the logarithm rounds down to -5, giving 14 + 5 = 19 decimals: the first digit
  // stands at place 5, so places 5 to 19 hold 15 digits. The cap of 330 keeps the smallest doubles
  // inside buf.
  const int decimals =
      magnitude >= 1 ? 0 : std::min(330, 14 - static_cast<int>(std::floor(std::log10(magnitude))));
  r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, decimals);
  s.assign(buf, r.ptr);
  // Without this test the zeros of a whole number such as 1e20 would be cut as well.
  if (s.find('.') != std::string::npos) {
    while (s.back() == '0') s.pop_back();
    if (s.back() == '.') s.pop_back();
  }
  return s;
}

std::string DateText(runtime::Date date) {
  // The year-first form with the century: YYYY/MM/DD.
  static constexpr runtime::DateSettings kYearFirst{.format = runtime::DateFormat::kJapan,
                                                    .century = true};
  return date.empty() ? "" : runtime::FormatDate(date.jdn, kYearFirst);
}

std::string DateTimeText(runtime::DateTime t) {
  if (t.empty()) return "";
  // Whole minutes, rounded down: 59999 ms is still 00:00.
  const int minutes = t.millis / 60000;
  char hhmm[16];
  std::snprintf(hhmm, sizeof hhmm, " %02d:%02d", minutes / 60, minutes % 60);
  return DateText(runtime::Date{t.jdn}) + hhmm;
}

std::optional<std::string> PlainText(const runtime::Value& v) {
  // An empty date gives an empty string, while a logical or no value gives nullopt, so a caller
  // can tell them apart.
  switch (v.kind()) {
    case runtime::Value::Kind::kText: return v.text();
    case runtime::Value::Kind::kNumber: return NumberText(v.number());
    case runtime::Value::Kind::kDate: return DateText(v.date());
    case runtime::Value::Kind::kDateTime: return DateTimeText(v.datetime());
    default: return std::nullopt;
  }
}

runtime::Value ReadNumber(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && IsBlankChar(text[i])) ++i;
  bool negative = false;
  // Blanks are not skipped after the sign, so "- 5" reads as 0.
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
  std::string digits;
  while (i < text.size() && IsDigit(text[i])) digits += text[i++];
  int decimals = 0;
  if (i < text.size() && text[i] == '.') {
    std::string fraction;
    for (++i; i < text.size() && IsDigit(text[i]); ++i) fraction += text[i];
    // Counts the decimals as written, trailing zeros included: "12.50" becomes 12.5 with 2
    // decimals, and "7." becomes 7 with none.
    decimals = static_cast<int>(fraction.size());
    if (!fraction.empty()) digits += "." + fraction;
  }
  if (digits.empty()) return runtime::Value::Num(0);
  if (digits[0] == '.') digits.insert(digits.begin(), '0');
  double v = 0;
  std::from_chars(digits.data(), digits.data() + digits.size(), v);
  return runtime::Value::Num(negative ? -v : v, decimals);
}

runtime::Date ReadDate(std::string_view text) {
  std::string_view t = TrimBlanks(text);
  size_t pos = 0;
  std::optional<int32_t> jdn = DateAt(t, &pos);
  // The date must use up the whole text, so a date-time is not accepted as a date.
  if (!jdn || pos != t.size()) return {};
  return runtime::Date{*jdn};
}

runtime::DateTime ReadDateTime(std::string_view text) {
  std::string_view t = TrimBlanks(text);
  size_t pos = 0;
  std::optional<int32_t> jdn = DateAt(t, &pos);
  if (!jdn || pos >= t.size() || (t[pos] != ' ' && t[pos] != 'T')) return {};
  ++pos;
  std::optional<int> h = Digits(t, &pos, 2);
  if (!h || pos >= t.size() || t[pos] != ':') return {};
  ++pos;
  std::optional<int> m = Digits(t, &pos, 2);
  if (!m) return {};
  int s = 0;
  if (pos < t.size() && t[pos] == ':') {
    ++pos;
    std::optional<int> sec = Digits(t, &pos, 2);
    if (!sec) return {};
    s = *sec;
    if (pos < t.size() && t[pos] == '.') {
      ++pos;
      while (pos < t.size() && IsDigit(t[pos])) ++pos;
    }
  }
  // The zone is checked for its form and then dropped without shifting the time: "10:00:00-03:00"
  // stays 10:00.
  if (pos < t.size()) {
    // A time zone: Z, or a sign and hh:mm.
    std::string_view zone = t.substr(pos);
    const bool z = zone == "Z";
    const bool offset = zone.size() == 6 && (zone[0] == '+' || zone[0] == '-') &&
                        IsDigit(zone[1]) && IsDigit(zone[2]) && zone[3] == ':' &&
                        IsDigit(zone[4]) && IsDigit(zone[5]);
    if (!z && !offset) return {};
  }
  if (*h > 23 || *m > 59 || s > 59) return {};
  // 10:30:15 gives ((10 * 60 + 30) * 60 + 15) * 1000 = 37815000 ms since midnight.
  return runtime::DateTime{*jdn, ((*h * 60 + *m) * 60 + s) * 1000};
}

}  // namespace einvoice
