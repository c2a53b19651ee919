/*
 * Compares, trims, pads and converts byte strings without keeping any state between calls. The
 * UTF-8 readers step through NextCodePoint, which moves past at least one byte per call, so their
 * loops end even on malformed input; the converters to UTF-8 write through AppendUtf8. A malformed
 * byte comes back as kNoCodePoint, which is above every real code point, so the converters from
 * UTF-8 turn it into '?' without a test of its own.
 */
#include "platform/runtime/text.h"

#include <array>
#include <cstdint>

namespace runtime {
namespace {

// The range test does not depend on the locale, and bytes from 0x80 up pass unchanged whether char
// is signed or not.
char UpperAscii(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; }
char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; }

// Code points of Windows-1252 bytes 0x80..0x9F; 0 marks the five unused ones,
// which map to the C1 control of the same value.
constexpr std::array<uint16_t, 32> kCp1252High = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
    0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// Writes at most three bytes, so cp must be below 0x10000; callers pass single bytes or entries of
// kCp1252High. 0xE9 gives C3 A9, and 0x20AC gives E2 82 AC.
void AppendUtf8(std::string& out, uint32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

// The code point of the UTF-8 sequence at text[i], moving i past it. A
// malformed or overlong sequence gives kNoCodePoint and moves past one byte.
constexpr uint32_t kNoCodePoint = 0x110000;

// REQUIRES: i < text.size(), as the lead byte is read unchecked.
uint32_t NextCodePoint(std::string_view text, size_t& i) {
  const unsigned char lead = static_cast<unsigned char>(text[i]);
  size_t len = 0;
  uint32_t cp = 0;
  uint32_t min = 0;
  if (lead < 0x80) {
    ++i;
    return lead;
  } else if ((lead & 0xE0) == 0xC0) {
    len = 2, cp = lead & 0x1F, min = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    len = 3, cp = lead & 0x0F, min = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    len = 4, cp = lead & 0x07, min = 0x10000;
  } else {
    ++i;
    return kNoCodePoint;
  }
  // Keeps text[i + k] below within the text. Only the lead byte is skipped, so the bytes after it
  // are read again on their own.
  if (i + len > text.size()) {
    ++i;
    return kNoCodePoint;
  }
  for (size_t k = 1; k < len; ++k) {
    const unsigned char c = static_cast<unsigned char>(text[i + k]);
    if ((c & 0xC0) != 0x80) {
      ++i;
      return kNoCodePoint;
    }
    // Each further byte adds six bits: for E2 82 AC, cp goes from 0x2 to 0x82 and then to 0x20AC.
    cp = (cp << 6) | (c & 0x3F);
  }
  // `min` catches overlong forms: C1 81 decodes to 0x41, which is below the 0x80 that a two-byte
  // sequence must reach.
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
    ++i;
    return kNoCodePoint;
  }
  i += len;
  return cp;
}

}  // namespace

size_t Utf8Length(std::string_view text) {
  size_t chars = 0;
  for (size_t i = 0; i < text.size(); NextCodePoint(text, i)) ++chars;
  return chars;
}

std::string CutUtf8(std::string_view text, size_t max_chars) {
  size_t i = 0;
  for (size_t chars = 0; i < text.size() && chars < max_chars; ++chars) NextCodePoint(text, i);
  // i stands between sequences here, so the cut does not split a valid character.
  return std::string(text.substr(0, i));
}

bool BeginsWith(std::string_view text, std::string_view constant) {
  // substr stops at the end of a shorter text, which then compares unequal by its length.
  return text.substr(0, constant.size()) == constant;
}

bool BeginsWithNoCase(std::string_view text, std::string_view constant) {
  if (text.size() < constant.size()) return false;
  return EqualsNoCase(text.substr(0, constant.size()), constant);
}

bool EqualsNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (UpperAscii(a[i]) != UpperAscii(b[i])) return false;
  }
  return true;
}

std::string ToUpperAscii(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = UpperAscii(c);
  return out;
}

std::string ToLowerAscii(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = LowerAscii(c);
  return out;
}

std::string TrimRight(std::string_view text) {
  const size_t end = text.find_last_not_of(' ');
  return end == std::string_view::npos ? std::string() : std::string(text.substr(0, end + 1));
}

std::string TrimLeft(std::string_view text) {
  const size_t start = text.find_first_not_of(' ');
  // For a text of blanks only, start is npos, and substr(npos) would throw.
  return start == std::string_view::npos ? std::string() : std::string(text.substr(start));
}

std::string Trim(std::string_view text) { return TrimLeft(TrimRight(text)); }

std::string PadRight(std::string_view text, size_t width) {
  std::string out(text.substr(0, width));
  out.resize(width, ' ');
  return out;
}

std::string PadLeft(std::string_view text, size_t width) {
  // A long text keeps its first bytes: width 3 turns "12345" into "123" and "7" into two blanks
  // and "7". The test also keeps the subtraction below from wrapping around.
  if (text.size() >= width) return std::string(text.substr(0, width));
  return std::string(width - text.size(), ' ') + std::string(text);
}

std::string Cp1252ToUtf8(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (unsigned char c : text) {
    if (c >= 0x80 && c < 0xA0 && kCp1252High[c - 0x80] != 0) {
      AppendUtf8(out, kCp1252High[c - 0x80]);
    } else {
      AppendUtf8(out, c);
    }
  }
  return out;
}

std::string Utf8ToCp1252(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    const uint32_t cp = NextCodePoint(text, i);
    if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) {
      out += static_cast<char>(cp);
      continue;
    }
    // What is left is looked up backwards: 0x20AC stands at k = 0 and gives byte 0x80. The table's
    // 0 entries cannot match, because code point 0 was written above.
    char mapped = '?';
    for (size_t k = 0; k < kCp1252High.size(); ++k) {
      if (kCp1252High[k] == cp) mapped = static_cast<char>(0x80 + k);
    }
    out += mapped;
  }
  return out;
}

std::string Latin1ToUtf8(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  // The unsigned type matters: a negative char would widen to a huge code point.
  for (unsigned char c : text) AppendUtf8(out, c);
  return out;
}

std::string Utf8ToLatin1(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    const uint32_t cp = NextCodePoint(text, i);
    out += cp <= 0xFF ? static_cast<char>(cp) : '?';
  }
  return out;
}

}  // namespace runtime
