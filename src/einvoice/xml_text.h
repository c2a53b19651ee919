// Escaping of text put into XML, and the reverse.
#ifndef EINVOICE_XML_TEXT_H_
#define EINVOICE_XML_TEXT_H_

#include <string>
#include <string_view>

namespace einvoice {

// '&', '<' and '>' as character references (xml::Escape: control bytes
// that XML cannot carry are left out).
std::string EscapeXmlText(std::string_view text);
// The five predefined entity references back to their characters, in one
// pass (so "&amp;lt;" gives "&lt;"); other references stay as written.
std::string UnescapeXmlText(std::string_view text);

// A number as the queries and the printed-invoice hash write a CFE's
// number: a whole decimal number without blanks, rounded half away from
// zero.
std::string WholeNumberText(double number);

}  // namespace einvoice

#endif  // EINVOICE_XML_TEXT_H_
