#include "shell/message_text.h"

#include "platform/runtime/number_format.h"

namespace shell {

std::optional<std::string> MessageText(const runtime::Value& value,
                                       const runtime::DateSettings& dates) {
  switch (value.kind()) {
    case runtime::Value::Kind::kDateTime:
      return runtime::FormatDateTime(value.datetime().jdn, value.datetime().millis, dates);
    case runtime::Value::Kind::kDate:
      return runtime::FormatDate(value.date().jdn, dates);
    case runtime::Value::Kind::kNumber:
      return runtime::FormatNumber(value.number(), 10, 2);
    case runtime::Value::Kind::kText:
      return value.text();
    default:
      return std::nullopt;
  }
}

size_t TextLength(std::string_view utf8) {
  size_t n = 0;
  for (size_t i = 0; i < utf8.size();) {
    const unsigned char c = static_cast<unsigned char>(utf8[i]);
    size_t len = c < 0x80           ? 1
                 : (c >> 5) == 0x6  ? 2
                 : (c >> 4) == 0xE  ? 3
                 : (c >> 3) == 0x1E ? 4
                                    : 1;
    if (i + len > utf8.size()) len = 1;
    for (size_t k = 1; k < len; ++k) {
      if ((static_cast<unsigned char>(utf8[i + k]) & 0xC0) != 0x80) {
        len = 1;
        break;
      }
    }
    i += len;
    ++n;
  }
  return n;
}

}  // namespace shell
