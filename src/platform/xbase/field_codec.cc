/*
 * Converts single fields between their bytes in a record buffer and runtime values, choosing the
 * layout by the field's type letter. DecodeField is lenient and turns unusable content into empty
 * or zero values, while EncodeField returns an error for a wrong value type or an overflowing
 * integer or currency amount. StoredAsWritten tells whether existing bytes already have the form
 * used for writing. Memo fields hold block numbers, which have their own load and store pair. The
 * functions keep no state, and callers must supply a buffer that covers the whole field.
 */
#include "platform/xbase/field_codec.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/runtime/calendar.h"
#include "platform/runtime/number_format.h"
#include "platform/xbase/coding.h"

namespace xbase {

namespace {

// Plain "[-]digits[.digits]" (blank padded): the mantissa over a power of
// ten is exact and correctly rounded, as strtod would give.
bool FastParseDecimal(const uint8_t* p, int width, double* out) {
  // The index is the count of digits after the point, which the 15-digit limit below keeps inside
  // this table.
  static constexpr double kPow[] = {1, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10,
                                    1e11, 1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20};
  int i = 0;
  while (i < width && p[i] == ' ') ++i;
  bool negative = i < width && p[i] == '-';
  if (negative) ++i;
  uint64_t mantissa = 0;
  // decimals stays -1 until a point is seen, so it serves both as the count and as the mark that a
  // second point must end the number.
  int digits = 0, decimals = -1;
  for (; i < width; ++i) {
    uint8_t c = p[i];
    if (c >= '0' && c <= '9') {
      mantissa = mantissa * 10 + (c - '0');
      ++digits;
      if (decimals >= 0) ++decimals;
    } else if (c == '.' && decimals < 0) {
      decimals = 0;
    } else {
      break;
    }
  }
  while (i < width && p[i] == ' ') ++i;
  // Fifteen digits stay below 2^53, so the mantissa is an exact double, and so are the powers of
  // ten used; the one division then rounds correctly. Longer runs may have wrapped the mantissa,
  // but they are refused here. For "-12.50" the mantissa is 1250 with 2 decimals, giving -12.5.
  if (i != width || digits == 0 || digits > 15) return false;
  double v = static_cast<double>(mantissa);
  if (decimals > 0) v /= kPow[decimals];
  *out = negative ? -v : v;
  return true;
}


Status Mismatch(const Field& f) {
  return Status::InvalidArgument("Data type mismatch for field " + f.name,
                                 runtime::err::kDataTypeMismatch);
}

}  // namespace

// Accepts a single spelling of a number: leading blanks, an optional minus, no needless leading
// zero and exactly `decimals` digits after the point. With 2 decimals " 12.50" passes, while
// "012.50", ".50", "12.5" and "12.50 " do not.
bool PlainNumberText(std::string_view t, int decimals) {
  size_t i = 0;
  while (i < t.size() && t[i] == ' ') ++i;
  bool negative = i < t.size() && t[i] == '-';
  if (negative) ++i;
  const size_t whole = i;
  while (i < t.size() && t[i] >= '0' && t[i] <= '9') ++i;
  const size_t whole_digits = i - whole;
  if (whole_digits == 0 || (whole_digits > 1 && t[whole] == '0')) return false;
  bool zero = whole_digits == 1 && t[whole] == '0';
  if (decimals > 0) {
    if (i >= t.size() || t[i] != '.') return false;
    ++i;
    for (int d = 0; d < decimals; ++d, ++i) {
      if (i >= t.size() || t[i] < '0' || t[i] > '9') return false;
      zero = zero && t[i] == '0';
    }
  }
  // Negative zero such as "-0.00" is refused because ParseDecimal drops its sign, and the 15-digit
  // limit matches the one in FastParseDecimal.
  return i == t.size() && !(negative && zero) && whole_digits + static_cast<size_t>(decimals) <= 15;
}

double ParseDecimal(const uint8_t* p, int width) {
  double fast;
  // The comparison also matches negative zero, so "-0.00" comes back as plain 0.
  if (FastParseDecimal(p, width, &fast)) return fast == 0 ? 0 : fast;
  // Anything else as strtod reads it, blanks and NULs around it ignored.
  char buf[64];
  int n = 0;
  int start = 0, end = width;
  while (start < end && (p[start] == ' ' || p[start] == 0)) ++start;
  while (end > start && (p[end - 1] == ' ' || p[end - 1] == 0)) --end;
  // A decimal comma is read as a point, and the copy stops at 63 characters to leave room for the
  // terminator.
  for (int i = start; i < end && n < 63; ++i) buf[n++] = p[i] == ',' ? '.' : static_cast<char>(p[i]);
  buf[n] = '\0';
  if (n == 0) return 0;
  char* stop = nullptr;
  double v = std::strtod(buf, &stop);
  // Text that does not start with a number, such as a field full of asterisks, counts as 0, as do
  // infinities and NaN. Trailing junk after a valid number is ignored.
  if (stop == buf || !std::isfinite(v)) return 0;
  return v;
}

runtime::Value DecodeField(const Field& f, const uint8_t* p) {
  using runtime::Value;
  switch (f.type) {
    case 'N':
    case 'F':
      return Value::Num(ParseDecimal(p, f.width), f.decimals);
    case 'D': {
      auto jdn = runtime::DtosToDate(std::string_view(reinterpret_cast<const char*>(p), 8));
      // An unreadable or blank date becomes day 0, the empty date, and no error is raised.
      return Value::OfDate(runtime::Date{jdn ? *jdn : 0});
    }
    case 'T':
    case '@': {
      int32_t jdn = static_cast<int32_t>(LoadLE32(p));
      int32_t ms = static_cast<int32_t>(LoadLE32(p + 4));
      if (jdn <= 0) return Value::OfDateTime({});
      // A time of day outside the range falls back to midnight and the date is kept.
      if (ms < 0 || ms >= runtime::kMillisPerDay) ms = 0;
      return Value::OfDateTime(runtime::DateTime{jdn, ms});
    }
    case 'L':
      // strchr also finds the terminating NUL of its string, so without the second test a zero
      // byte would read as true.
      return Value::Logical(std::strchr("TtYy", p[0]) != nullptr && p[0] != 0);
    case 'I':
    case '+':
      return Value::Num(static_cast<int32_t>(LoadLE32(p)), 0);
    case 'Y':
      // Currency is a 64-bit integer in ten-thousandths: 123400 reads as 12.34.
      return Value::Num(static_cast<double>(static_cast<int64_t>(LoadLE64(p))) / 10000.0, 4);
    case 'B':
    case 'O':
      if (f.width == 8) return Value::Num(LoadLEDouble(p), f.decimals);
      break;
    default:
      break;
  }
  // Character fields, memo pointers, unknown types and doubles of an unexpected width end here as
  // raw bytes, trailing blanks included.
  return Value::Text(std::string(reinterpret_cast<const char*>(p), f.width));
}

Status EncodeField(const Field& f, const runtime::Value& v, uint8_t* p) {
  switch (f.type) {
    case 'C':
    case 'V':
    case 'Q': {
      if (!v.is_text()) return Mismatch(f);
      const std::string& t = v.text();
      // Longer text is cut to the width without an error, and shorter text is padded with blanks.
      size_t n = std::min(t.size(), static_cast<size_t>(f.width));
      std::memcpy(p, t.data(), n);
      std::memset(p + n, ' ', f.width - n);
      return Status::OK();
    }
    case 'N':
    case 'F': {
      if (!v.is_number()) return Mismatch(f);
      runtime::FormatNumberTo(v.number(), f.width, f.decimals, reinterpret_cast<char*>(p));
      return Status::OK();
    }
    case 'D': {
      int32_t jdn;
      if (v.is_date()) jdn = v.date().jdn;
      else if (v.is_datetime()) jdn = v.datetime().jdn;
      else return Mismatch(f);
      if (jdn <= 0) {
        std::memset(p, ' ', 8);
        return Status::OK();
      }
      runtime::Ymd d = runtime::YmdFromJulianDay(jdn);
      // The form has room for four year digits, so other years are refused before the digits are
      // split.
      if (d.year < 0 || d.year > 9999)
        return Status::InvalidArgument("Date out of range for field " + f.name);
      int parts[8] = {d.year / 1000, d.year / 100 % 10, d.year / 10 % 10, d.year % 10,
                      d.month / 10,  d.month % 10,      d.day / 10,       d.day % 10};
      for (int i = 0; i < 8; ++i) p[i] = static_cast<uint8_t>('0' + parts[i]);
      return Status::OK();
    }
    case 'T': {
      runtime::DateTime t;
      if (v.is_datetime()) t = v.datetime();
      else if (v.is_date()) t = runtime::DateTime{v.date().jdn, 0};
      else return Mismatch(f);
      // Clears the time as well, so an empty date never stores a stray time of day.
      if (t.jdn <= 0) t = {};
      StoreLE32(p, static_cast<uint32_t>(t.jdn));
      StoreLE32(p + 4, static_cast<uint32_t>(t.millis));
      return Status::OK();
    }
    case 'L':
      if (!v.is_logical()) return Mismatch(f);
      p[0] = v.logical() ? 'T' : 'F';
      return Status::OK();
    case 'I': {
      if (!v.is_number()) return Mismatch(f);
      double d = std::round(v.number());
      // Tested after rounding and before the cast, which is undefined for values out of range.
      // 2147483647.4 rounds down and fits; 2147483647.5 rounds up and is refused.
      if (!(d >= -2147483648.0 && d <= 2147483647.0))  // NaN too
        return Status::InvalidArgument("Numeric overflow in field " + f.name,
                                       runtime::err::kNumericOverflow);
      StoreLE32(p, static_cast<uint32_t>(static_cast<int32_t>(d)));
      return Status::OK();
    }
    case 'Y': {
      if (!v.is_number()) return Mismatch(f);
      double d = std::round(v.number() * 10000.0);
      // The limit lies just under 2^63, about 9.22e18, so the cast stays defined; NaN fails the
      // comparison too.
      if (!(std::fabs(d) < 9.2e18))
        return Status::InvalidArgument("Numeric overflow in field " + f.name,
                                       runtime::err::kNumericOverflow);
      StoreLE64(p, static_cast<uint64_t>(static_cast<int64_t>(d)));
      return Status::OK();
    }
    case 'B':
      if (!v.is_number() || f.width != 8) return Mismatch(f);
      StoreLEDouble(p, v.number());
      return Status::OK();
    default:
      // Some types that DecodeField reads, such as '+', '@' and 'O', cannot be written here, nor
      // can memo pointers, which go through StoreMemoBlock.
      return Status::NotSupported("Field " + f.name + " cannot be written");
  }
}

bool StoredAsWritten(const Field& f, const uint8_t* p) {
  switch (f.type) {
    case 'C':
      return true;
    case 'N':
    case 'F':
      return PlainNumberText(std::string_view(reinterpret_cast<const char*>(p), f.width), f.decimals);
    case 'D': {
      if (f.width != 8) return false;
      if (std::memcmp(p, "        ", 8) == 0) return true;
      runtime::Value v = DecodeField(f, p);
      uint8_t back[8];
      // Decodes and encodes again, so a date passes only if it is real and its eight bytes come
      // back unchanged.
      return v.date().jdn > 0 && EncodeField(f, v, back).ok() && std::memcmp(back, p, 8) == 0;
    }
    case 'L':
      // Stricter than DecodeField: 't' and 'Y' read as true, but EncodeField would write 'T'.
      return p[0] == 'T' || p[0] == 'F';
    case 'T': {
      if (f.width != 8) return false;
      const int32_t jdn = static_cast<int32_t>(LoadLE32(p));
      const int32_t ms = static_cast<int32_t>(LoadLE32(p + 4));
      // An empty value must be zero in both halves, since EncodeField clears the time along with
      // the date.
      return jdn > 0 ? ms >= 0 && ms < runtime::kMillisPerDay : jdn == 0 && ms == 0;
    }
    default:
      // Types without a check count as not matching, which is the cautious answer.
      return false;
  }
}

void BlankField(const Field& f, uint8_t* p, bool ascii_memo) {
  switch (f.type) {
    case 'T': case '@': case 'I': case '+': case 'Y': case 'B': case 'O': case '0':
      std::memset(p, 0, f.width);
      return;
    case 'M': case 'G': case 'P': case 'W':
      // Digit pointers are blanked with spaces and 4-byte binary ones with zeros; LoadMemoBlock
      // reads both as block 0.
      std::memset(p, ascii_memo && f.width != 4 ? ' ' : 0, f.width);
      return;
    default:
      std::memset(p, ' ', f.width);
  }
}

uint32_t LoadMemoBlock(const Field& f, const uint8_t* p, bool) {
  // The width alone decides the form: four bytes are binary, and other widths are digits with
  // non-digits skipped.
  if (f.width == 4) return LoadLE32(p);
  // Saturates: a run of digits too long for 32 bits is no block.
  uint64_t n = 0;
  for (int i = 0; i < f.width; ++i) {
    if (p[i] >= '0' && p[i] <= '9') n = std::min<uint64_t>(n * 10 + (p[i] - '0'), 0xFFFFFFFFu + 1ull);
  }
  return n > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<uint32_t>(n);
}

void StoreMemoBlock(const Field& f, uint8_t* p, uint32_t block, bool) {
  if (f.width == 4) {
    StoreLE32(p, block);
    return;
  }
  // Block 0 is written as all blanks. Block 42 in a 10-byte field becomes eight blanks followed by
  // "42".
  std::string s = block ? std::to_string(block) : "";
  if (s.size() > static_cast<size_t>(f.width)) s = s.substr(s.size() - f.width);
  std::memset(p, ' ', f.width);
  std::memcpy(p + f.width - s.size(), s.data(), s.size());
}

runtime::Value EmptyValue(const Field& f) {
  using runtime::Value;
  switch (f.type) {
    case 'N': case 'F': case 'I': case '+': case 'Y': case 'B': case 'O':
      // Currency reports 4 decimals whatever the field declares, as DecodeField does.
      return Value::Num(0, f.type == 'Y' ? 4 : f.decimals);
    case 'D': return Value::OfDate({});
    case 'T': case '@': return Value::OfDateTime({});
    case 'L': return Value::Logical(false);
    case 'M': case 'G': case 'P': case 'W': return Value::Text("");
    default: return Value::Text(std::string(f.width, ' '));
  }
}

}  // namespace xbase
