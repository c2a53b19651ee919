/*
 * Finds elements in XML text by scanning for tags, and supplies small routines for passwords,
 * timestamps and files. FindToken locates the n-th start tag and ElementEnd follows the nesting to
 * its matching end tag; GetToken, GetValue and GetEnvToken build on these. Searches that fail give
 * npos or an empty string rather than an error. No state is kept between calls.
 */
#include "einvoice/app_routines.h"

#include <cstdio>
#include <filesystem>

#include "platform/runtime/calendar.h"

namespace einvoice {
namespace {

constexpr size_t npos = std::string_view::npos;

bool IsNameEnd(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '/' || c == '>'; }

// Whether a start tag of `tag` begins at text[at] ('<').
bool IsStartTag(std::string_view text, size_t at, std::string_view tag) {
  const size_t end = at + 1 + tag.size();
  // The character after the name must end it, so "CFE" does not match "<CFE_Adenda>".
  return end < text.size() && text.compare(at + 1, tag.size(), tag) == 0 && IsNameEnd(text[end]);
}

// Past the '>' of the end tag of `tag` that begins at text[at] ("</"), or
// npos when none begins there.
size_t EndTagEnd(std::string_view text, size_t at, std::string_view tag) {
  // The order matters: once "</" is found, at + 2 lies within the text, and compare would throw
  // for a start beyond its end.
  if (text.compare(at, 2, "</") != 0 || text.compare(at + 2, tag.size(), tag) != 0) return npos;
  size_t i = at + 2 + tag.size();
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == '\r' || text[i] == '\n')) ++i;
  return i < text.size() && text[i] == '>' ? i + 1 : npos;
}

// Past the '>' of the start tag that begins at text[at], quotes honoured;
// npos when it is not closed.
size_t StartTagEnd(std::string_view text, size_t at, bool* self_closing) {
  char quote = 0;
  for (size_t i = at + 1; i < text.size(); ++i) {
    const char c = text[i];
    // Inside quotes only the same quote character counts, so the first '>' in <a t="x>y"> does not
    // end the tag.
    if (quote != 0) {
      if (c == quote) quote = 0;
    } else if (c == '"' || c == '\'') {
      quote = c;
    } else if (c == '>') {
      *self_closing = text[i - 1] == '/';
      return i + 1;
    } else if (c == '<') {
      // A '<' outside quotes means another tag began before this one closed.
      return npos;
    }
  }
  return npos;
}

// Past the end of the element whose start tag begins at text[at]; npos
// when it is not closed.
size_t ElementEnd(std::string_view text, size_t at, std::string_view tag) {
  bool self_closing = false;
  size_t i = StartTagEnd(text, at, &self_closing);
  if (i == npos || self_closing) return i;
  // Counts open elements of the same name: in <a><a>1</a></a> depth goes 1, 2, 1, 0, so the outer
  // end tag is the one returned. Self-closing tags leave it unchanged, and other tags are stepped
  // over.
  int depth = 1;
  while ((i = text.find('<', i)) != npos) {
    if (const size_t e = EndTagEnd(text, i, tag); e != npos) {
      if (--depth == 0) return e;
      i = e;
    } else if (IsStartTag(text, i, tag)) {
      const size_t s = StartTagEnd(text, i, &self_closing);
      if (s == npos) return npos;
      if (!self_closing) ++depth;
      i = s;
    } else {
      ++i;
    }
  }
  return npos;
}

}  // namespace

size_t FindToken(std::string_view text, std::string_view tag, int n, std::string* element) {
  element->clear();
  if (n < 1 || tag.empty()) return npos;
  const std::string opener = "<" + std::string(tag);
  int count = 0;
  for (size_t at = text.find(opener); at != npos; at = text.find(opener, at + 1)) {
    // count grows only for true start tags, because || stops at the first test. The search resumes
    // one character on, so nested elements count too: in <a><a/></a>, n = 2 is the inner one.
    if (!IsStartTag(text, at, tag) || ++count < n) continue;
    const size_t end = ElementEnd(text, at, tag);
    // An n-th element that is not closed ends the search; later ones are not tried.
    if (end == npos) return npos;
    element->assign(text.substr(at, end - at));
    return at;
  }
  return npos;
}

std::string GetToken(std::string_view text, std::string_view tag, int n) {
  std::string element;
  FindToken(text, tag, n, &element);
  return element;
}

size_t StartTagLength(std::string_view element) {
  bool self_closing = false;
  return element.empty() || element[0] != '<' ? npos : StartTagEnd(element, 0, &self_closing);
}

std::string GetValue(std::string_view element) {
  if (element.empty() || element[0] != '<') return std::string();
  bool self_closing = false;
  const size_t start = StartTagEnd(element, 0, &self_closing);
  if (start == npos || self_closing) return std::string();
  // The last "</" belongs to the element's own end tag, so nested markup stays in the value. The
  // test below covers a "</" found only inside a quoted attribute.
  const size_t end = element.rfind("</");
  if (end == npos || end < start) return std::string();
  return std::string(element.substr(start, end - start));
}

std::string GetEnvToken(std::string_view text, std::string_view contained, std::string_view tag,
                        int n) {
  int found = 0;
  for (int i = 1;; ++i) {
    std::string element = GetToken(text, tag, i);
    // Stops at the first i that yields no element, which also ends the loop when n is below 1. An
    // empty `contained` matches any element.
    if (element.empty()) return element;
    if (element.find(contained) != std::string::npos && ++found == n) return element;
  }
}

std::string Xencripta(const InvoiceSettings& settings, std::string_view password) {
  if (settings.password_transform) return settings.password_transform(password);
  return std::string(password);
}

std::string IsoDateString(runtime::Clock& clock) {
  const runtime::DateTime now = clock.UtcNow();
  const runtime::Ymd d = runtime::YmdFromJulianDay(now.jdn);
  // Drops the fraction of a second: 45,296,789 ms gives 45,296 s, printed as 12:34:56.
  const int seconds = now.millis / 1000;
  char text[32];
  std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02dZ", d.year, d.month, d.day,
                seconds / 3600, seconds / 60 % 60, seconds % 60);
  return text;
}

std::string ReadStringFromFile(const runtime::FileResolver& files, std::string_view name) {
  std::string bytes;
  // The outcome of the read is not passed on; a caller that needs it uses files.Read directly, as
  // XAdenda does.
  files.Read(name, &bytes);
  return bytes;
}

runtime::MaybeError WriteFileFromString(const runtime::FileResolver& files, std::string_view name,
                                        std::string_view text) {
  return files.Write(name, text);
}

}  // namespace einvoice
