// Plain values as the data types write them into XML and read them back.
//
//   number     decimal text with "." as point, no exponent, at most 15
//              significant digits ("12", "-3.5", "0.3")
//   date       YYYY/MM/DD; the empty date gives no text
//   date-time  YYYY/MM/DD hh:mm (seconds are not written); empty: no text
//
// Reading: a number from the start of the text (blanks first, a sign,
// digits, "." and digits; reading stops at the first other character; no
// digits give 0); a date as year, month and day separated by "/" or "-";
// a date-time as such a date, a blank or "T", and hh:mm with optional
// :ss (a fraction of a second and a time zone after it are passed over).
// Anything else gives the empty date or date-time.
#ifndef EINVOICE_TYPES_SDT_VALUE_TEXT_H_
#define EINVOICE_TYPES_SDT_VALUE_TEXT_H_

#include <optional>
#include <string>
#include <string_view>

#include "platform/runtime/value.h"

namespace einvoice {

// True when the text holds nothing but blanks, tabs and line ends.
bool IsBlank(std::string_view text);

std::string NumberText(double value);
std::string DateText(runtime::Date date);
std::string DateTimeText(runtime::DateTime t);

// The element text of a text, number, date or date-time; nullopt for
// other values.
std::optional<std::string> PlainText(const runtime::Value& v);

runtime::Value ReadNumber(std::string_view text);
runtime::Date ReadDate(std::string_view text);
runtime::DateTime ReadDateTime(std::string_view text);

}  // namespace einvoice

#endif  // EINVOICE_TYPES_SDT_VALUE_TEXT_H_
