// Numbers as xBase shows them.
#ifndef PLATFORM_RUNTIME_NUMBER_FORMAT_H_
#define PLATFORM_RUNTIME_NUMBER_FORMAT_H_

#include <string>
#include <string_view>

namespace runtime {

// STR(value, width, decimals): right-aligned in `width` bytes, rounded half
// away from zero to `decimals` places, "." as the point. When the number
// does not fit, the decimals are dropped first; when even the integer part
// does not fit, the result is `width` asterisks. Width 0 gives "".
std::string FormatNumber(double value, int width, int decimals);
// The same text written into out[0, width), without allocating in the
// common case.
void FormatNumberTo(double value, int width, int decimals, char* out);

// True when FormatNumber(value, width, decimals) keeps every requested
// decimal (it neither loses decimals nor overflows to asterisks).
bool NumberFits(double value, int width, int decimals);

// VAL(text): the number the text begins with, after leading blanks: an
// optional sign, digits, and a point with more digits; 0 when it begins
// with none. "  12.5kg" gives 12.5, "x1" gives 0.
double LeadingNumber(std::string_view text);

}  // namespace runtime

#endif  // PLATFORM_RUNTIME_NUMBER_FORMAT_H_
