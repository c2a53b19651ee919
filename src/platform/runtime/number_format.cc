#include "platform/runtime/number_format.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>

namespace runtime {
namespace {

// Rounds half away from zero at `decimals` places the shortest decimal that
// reads back as `value`: so a value within binary noise of a half (2.675 is
// stored as 2.67499999...) counts as the half, and every whole number up
// to 15 digits keeps its digits. No sign on a result of zero.
std::string FixedExact(double value, int decimals) {
  // d.ddde+X: the significant digits and the power of ten of the first.
  char buf[64];
  const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, std::fabs(value), std::chars_format::scientific);
  const char* e = std::find(buf, end, 'e');
  char digits[40];
  long n = 0;
  for (const char* p = buf; p < e && n < 39; ++p) {
    if (*p != '.') digits[n++] = *p;
  }
  int exponent = 0;
  std::from_chars(e + 1 + (e + 1 < end && e[1] == '+'), end, exponent);
  // Keep the digits down to the last decimal place; round on the next one.
  const long keep = static_cast<long>(exponent) + 1 + decimals;
  if (keep < 0) {
    n = 0;
  } else if (keep < n) {
    const bool up = digits[keep] >= '5';
    n = keep;
    if (up) {
      long i = n;
      while (i > 0 && digits[i - 1] == '9') digits[--i] = '0';
      if (i > 0) {
        ++digits[i - 1];
      } else {
        // 9.99 -> 10.0: one digit more in front.
        for (long j = n; j > 0; --j) digits[j] = digits[j - 1];
        digits[0] = '1';
        ++n;
        ++exponent;
      }
    }
  }
  // digits[i] stands at 10^(exponent - i); the point follows 10^0.
  auto digit = [&](long power) {
    const long i = exponent - power;
    return i >= 0 && i < n ? digits[i] : '0';
  };
  std::string out;
  out.reserve(static_cast<size_t>(std::max(exponent, 0)) + static_cast<size_t>(decimals) + 3);
  if (value < 0) out.push_back('-');
  bool zero = true;
  for (long power = std::max(exponent, 0); power >= -decimals; --power) {
    if (power == -1) out.push_back('.');
    const char d = digit(power);
    if (d != '0') zero = false;
    if (zero && d == '0' && power > 0) continue;  // no leading zeros
    out.push_back(d);
  }
  if (zero && value < 0) out.erase(out.begin());
  return out;
}

// The text of FixedExact written to end just before `end`, without its
// cost where the nearest value is plain: a scaled value far enough from a
// half, by more than binary noise, rounds to the nearest whole one (keys
// and records are written from millions of these). Returns where the text
// starts, or nullptr where only FixedExact can tell. `end` must have 40
// bytes before it.
const char* FastFixed(double value, int decimals, char* end) {
  static const double kScale[] = {1e0, 1e1, 1e2, 1e3, 1e4,  1e5,  1e6,  1e7,
                                  1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
  if (decimals < 0 || decimals > 15) return nullptr;
  const double scaled = std::fabs(value) * kScale[decimals];
  if (!(scaled < 4e15)) return nullptr;
  double whole = std::floor(scaled);
  const double frac = scaled - whole;
  // A few units in the last place of `scaled`.
  const double noise = scaled * 8 * std::numeric_limits<double>::epsilon() + 1e-12;
  if (std::fabs(frac - 0.5) <= noise) return nullptr;
  if (frac > 0.5) whole += 1;
  char* p = end;
  auto w = static_cast<uint64_t>(whole);
  for (int i = 0;; ++i) {
    if (i == decimals && decimals > 0) *--p = '.';
    *--p = static_cast<char>('0' + w % 10);
    w /= 10;
    if (i >= decimals && w == 0) break;
  }
  if (value < 0 && whole != 0) *--p = '-';
  return p;
}

std::string Fixed(double value, int decimals) {
  char buf[40];
  const char* p = FastFixed(value, decimals, buf + sizeof buf);
  const char* end = buf + sizeof buf;
  return p ? std::string(p, end) : FixedExact(value, decimals);
}

}  // namespace

void FormatNumberTo(double value, int width, int decimals, char* out) {
  if (width <= 0) return;
  if (decimals < 0) decimals = 0;
  if (std::isfinite(value)) {
    if (decimals > 0 && decimals >= width - 1) decimals = std::max(0, width - 2);
    char buf[40];
    char* end = buf + sizeof buf;
    if (const char* p = FastFixed(value, decimals, end); p && end - p <= width) {
      std::memset(out, ' ', static_cast<size_t>(width - (end - p)));
      std::memcpy(out + width - (end - p), p, static_cast<size_t>(end - p));
      return;
    }
    std::string s = Fixed(value, decimals);
    // Fewer decimals first, as long as some fit.
    for (int d = decimals - 1; d >= 0 && static_cast<int>(s.size()) > width; --d) s = Fixed(value, d);
    if (static_cast<int>(s.size()) <= width) {
      std::memset(out, ' ', static_cast<size_t>(width) - s.size());
      std::memcpy(out + width - static_cast<int>(s.size()), s.data(), s.size());
      return;
    }
  }
  std::memset(out, '*', static_cast<size_t>(width));
}

std::string FormatNumber(double value, int width, int decimals) {
  if (width <= 0) return {};
  std::string s(static_cast<size_t>(width), ' ');
  FormatNumberTo(value, width, decimals, s.data());
  return s;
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
