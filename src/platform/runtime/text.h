// Text helpers over raw single-byte text.
//
// Table texts are bytes of the application's code page (Windows-1252); they
// are never decoded here. The invoice library's texts are Latin-1 bytes. Letter case folds ASCII letters only, which is
// what file names and the system's own constants need.
#ifndef PLATFORM_RUNTIME_TEXT_H_
#define PLATFORM_RUNTIME_TEXT_H_

#include <cstddef>
#include <string>
#include <string_view>

namespace runtime {

// The xBase comparison of a text with a constant: the text equals the
// constant when it begins with it ("over the length of the constant").
// BeginsWith("MREODB", "MRE") is true; BeginsWith("MR", "MRE") is false;
// every text begins with the empty constant.
bool BeginsWith(std::string_view text, std::string_view constant);
// The same, with ASCII letters compared without regard to case.
bool BeginsWithNoCase(std::string_view text, std::string_view constant);

// Exact comparison, ASCII letters compared without regard to case.
bool EqualsNoCase(std::string_view a, std::string_view b);

std::string ToUpperAscii(std::string_view text);
std::string ToLowerAscii(std::string_view text);

// Blanks are ' ' only, as in xBase's RTRIM/LTRIM.
std::string TrimRight(std::string_view text);
std::string TrimLeft(std::string_view text);
std::string Trim(std::string_view text);

// Pads with blanks or cuts to exactly `width` bytes (xBase PADR).
std::string PadRight(std::string_view text, size_t width);
// Pads with blanks on the left or cuts to `width` bytes from the left.
std::string PadLeft(std::string_view text, size_t width);

// Characters of a UTF-8 text, counted as the conversions below read it: a
// character is a code point, and each byte of a malformed, overlong,
// surrogate or cut-short sequence is a character of its own.
size_t Utf8Length(std::string_view text);
// The first `max_chars` characters of a UTF-8 text, counted so.
std::string CutUtf8(std::string_view text, size_t max_chars);

// Windows-1252 bytes as UTF-8, for showing table texts in a window.
std::string Cp1252ToUtf8(std::string_view text);
// UTF-8 as Windows-1252 bytes; a character with no code is written as '?'.
std::string Utf8ToCp1252(std::string_view text);

// ISO-8859-1 (Latin-1) bytes as UTF-8: every byte is the code point of the
// same value, so the conversion never fails.
std::string Latin1ToUtf8(std::string_view text);
// UTF-8 as Latin-1 bytes. A character above U+00FF, which Latin-1 cannot
// hold, is written as '?'; so is each byte of a malformed sequence.
std::string Utf8ToLatin1(std::string_view text);

}  // namespace runtime

#endif  // PLATFORM_RUNTIME_TEXT_H_
