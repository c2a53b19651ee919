/*
 * Chooses the text form of a message value by its kind, and leaves it to the caller to deal with
 * kinds that have none.
 */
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
      // 3.5 becomes six blanks followed by 3.50.
      return runtime::FormatNumber(value.number(), 10, 2);
    case runtime::Value::Kind::kText:
      return value.text();
    default:
      return std::nullopt;
  }
}

}  // namespace shell
