/*
 * Shows a value as a message box, with dates in the main program's format; a value that has no
 * message text ends as a bad argument.
 */
#include "shell/tz_errmw.h"

#include "platform/runtime/program_args.h"
#include "shell/message_text.h"
#include "shell/system.h"

namespace shell {

void TzErrmw(System& system, const runtime::Value& value) {
  std::optional<std::string> text = MessageText(value, system.date_settings());
  if (!text) {
    runtime::BadArgument(system.rt().dispatcher());
  }
  system.rt().prompter().Message(system.desktop().TitleOnTop(), *text,
                                 runtime::BoxIcon::kExclamation);
}

}  // namespace shell
