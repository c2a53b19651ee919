#include "platform/runtime/number_format.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>

namespace runtime {
namespace {

// Rounds half away from zero at `decimals` places. A value that lies within
// binary noise of a half (2.675 is stored as 2.67499999...) counts as the half.
std::string Fixed(double value, int decimals) {
  const double scale = std::pow(10.0, decimals);
  const double scaled = std::fabs(value) * scale;
  double whole = std::floor(scaled);
  const double frac = scaled - whole;
  // A few units in the last place of `scaled`.
  const double noise = scaled * 8 * std::numeric_limits<double>::epsilon() + 1e-12;
  if (frac >= 0.5 - noise) whole += 1;
  if (whole < 4e15) {
    // The digits of `whole` with the point put in: what printf gives for
    // whole / scale, without its cost (keys are built from millions of these).
    char digits[40];
    char* end = digits + sizeof digits;
    char* p = end;
    auto w = static_cast<uint64_t>(whole);
    for (int i = 0;; ++i) {
      if (i == decimals && decimals > 0) *--p = '.';
      *--p = static_cast<char>('0' + w % 10);
      w /= 10;
      if (i >= decimals && w == 0) break;
    }
    if (value < 0 && whole != 0) *--p = '-';
    return std::string(p, end);
  }
  double rounded = std::copysign(whole / scale, value);
  if (whole == 0) rounded = 0;  // no "-0.00"
  char buf[512];
  std::snprintf(buf, sizeof buf, "%.*f", decimals, rounded);
  return buf;
}

}  // namespace

std::string FormatNumber(double value, int width, int decimals) {
  if (width <= 0) return {};
  if (decimals < 0) decimals = 0;
  if (!std::isfinite(value)) return std::string(width, '*');
  if (decimals > 0 && decimals >= width - 1) decimals = std::max(0, width - 2);
  std::string s = Fixed(value, decimals);
  if (static_cast<int>(s.size()) > width && decimals > 0) {
    // Fewer decimals first, as long as some fit.
    for (int d = decimals - 1; d >= 0 && static_cast<int>(s.size()) > width; --d) {
      s = Fixed(value, d);
    }
  }
  if (static_cast<int>(s.size()) > width) return std::string(width, '*');
  return std::string(width - s.size(), ' ') + s;
}

bool NumberFits(double value, int width, int decimals) {
  if (width <= 0 || !std::isfinite(value)) return false;
  if (decimals > 0 && decimals >= width - 1) return false;
  return static_cast<int>(Fixed(value, decimals).size()) <= width;
}

double LeadingNumber(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  std::string number;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) number += text[i++];
  bool digits = false;
  while (i < text.size() && text[i] >= '0' && text[i] <= '9') number += text[i++], digits = true;
  if (i + 1 < text.size() && text[i] == '.' && text[i + 1] >= '0' && text[i + 1] <= '9') {
    number += text[i++];
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') number += text[i++], digits = true;
  }
  return digits ? std::strtod(number.c_str(), nullptr) : 0;
}

}  // namespace runtime
