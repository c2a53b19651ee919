// A message value as text: a date-time or date in the program's current
// date format, a number right-aligned ten wide with two decimals, a text
// unchanged. Other kinds have no message text.
#ifndef SHELL_MESSAGE_TEXT_H_
#define SHELL_MESSAGE_TEXT_H_

#include <optional>
#include <string>

#include "platform/runtime/calendar.h"
#include "platform/runtime/value.h"

namespace shell {

// nullopt for a logical, an array or an absent value.
std::optional<std::string> MessageText(const runtime::Value& value,
                                       const runtime::DateSettings& dates);


}  // namespace shell

#endif  // SHELL_MESSAGE_TEXT_H_
