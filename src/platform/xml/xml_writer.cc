/*
 * Builds XML in one growing string. A start tag is held back without its '>' so that attributes
 * can still be appended; the next content, end tag or read of the text closes it. The names of
 * open elements wait on a stack that supplies the end tags. A refused call writes nothing and
 * clears ok_, which no later call sets again.
 */
#include "platform/xml/xml_writer.h"

namespace xml {

namespace {

// Bytes from 0x80 up pass undecoded, so a UTF-8 name is accepted without checking which characters
// it holds.
bool IsNameStart(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c == ':' || c >= 0x80;
}

bool IsNameChar(unsigned char c) {
  return IsNameStart(c) || (c >= '0' && c <= '9') || c == '-' || c == '.';
}

// XML 1.0 carries tab, line feed and carriage return of the control bytes.
bool IsAllowedControl(unsigned char c) { return c == '\t' || c == '\n' || c == '\r'; }

}  // namespace

bool IsXmlName(std::string_view name) {
  if (name.empty() || !IsNameStart(static_cast<unsigned char>(name[0]))) return false;
  for (char c : name) {
    if (!IsNameChar(static_cast<unsigned char>(c))) return false;
  }
  return true;
}

std::string Escape(std::string_view text, bool attribute) {
  std::string out;
  out.reserve(text.size());
  for (char ch : text) {
    const auto c = static_cast<unsigned char>(ch);
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"':
        if (attribute) {
          out += "&quot;";
        } else {
          out += ch;
        }
        break;
      default:
        // Breaking here skips the append: 'a', 0x01, 'b' comes out as "ab".
        if (c < 0x20 && !IsAllowedControl(c)) break;
        out += ch;
    }
  }
  return out;
}

void Writer::CloseStartTag() {
  if (!start_open_) return;
  out_ += ">\n";
  start_open_ = false;
}

void Writer::Raw(std::string_view text) {
  CloseStartTag();
  out_ += text;
}

bool Writer::OpenTag(std::string_view name) {
  if (!IsXmlName(name)) {
    ok_ = false;
    return false;
  }
  // Comes after the name check, so a refused name leaves the parent's start tag open and still
  // able to take attributes.
  CloseStartTag();
  out_ += '<';
  out_ += name;
  return true;
}

void Writer::StartElement(std::string_view name) {
  if (!OpenTag(name)) return;
  open_.emplace_back(name);
  start_open_ = true;
}

void Writer::Attribute(std::string_view name, std::string_view value) {
  if (!start_open_ || !IsXmlName(name)) {
    ok_ = false;
    return;
  }
  out_ += ' ';
  out_ += name;
  out_ += "=\"";
  out_ += Escape(value, true);
  out_ += '"';
}

void Writer::Element(std::string_view name, std::string_view text) {
  if (!OpenTag(name)) return;
  out_ += '>';
  out_ += Escape(text, false);
  out_ += "</";
  out_ += name;
  out_ += ">\n";
}

void Writer::EndElement() {
  if (open_.empty()) {
    ok_ = false;
    return;
  }
  if (start_open_) {
    // An element without content stays on its start tag's line.
    out_ += '>';
    start_open_ = false;
  }
  out_ += "</";
  out_ += open_.back();
  out_ += ">\n";
  open_.pop_back();
}

// Not a plain read: an Attribute call after it is refused until another element is started.
const std::string& Writer::text() {
  CloseStartTag();
  return out_;
}

}  // namespace xml
