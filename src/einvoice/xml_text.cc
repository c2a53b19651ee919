/*
 * Converts text to and from its escaped form in XML and writes whole numbers as text, without any
 * shared state.
 */
#include "einvoice/xml_text.h"

#include <array>
#include <utility>

#include "platform/runtime/number_format.h"
#include "platform/runtime/text.h"
#include "platform/xml/xml_writer.h"

namespace einvoice {

// Quotes stay as they are, so the result suits element content, not an attribute value.
std::string EscapeXmlText(std::string_view text) { return xml::Escape(text, false); }

std::string UnescapeXmlText(std::string_view text) {
  static constexpr std::array<std::pair<std::string_view, char>, 5> kEntities = {{
      {"&lt;", '<'}, {"&gt;", '>'}, {"&amp;", '&'}, {"&quot;", '"'}, {"&apos;", '\''}}};
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    bool replaced = false;
    if (text[i] == '&') {
      for (const auto& [entity, c] : kEntities) {
        if (text.substr(i, entity.size()) == entity) {
          out += c;
          i += entity.size();
          replaced = true;
          break;
        }
      }
    }
    // An "&" that starts none of the five is copied alone, so "&#241;" comes through whole.
    if (!replaced) out += text[i++];
  }
  return out;
}

std::string WholeNumberText(double number) {
  // Wide enough for any whole number a CFE carries.
  constexpr int kWidth = 20;
  return runtime::Trim(runtime::FormatNumber(number, kWidth, 0));
}

}  // namespace einvoice
