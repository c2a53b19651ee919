// tz_errmw: the value as message text (nothing trimmed) in a message box
// with the exclamation icon and one OK button, titled with the title of the
// window on top; returns when the box is closed.
#ifndef SHELL_TZ_ERRMW_H_
#define SHELL_TZ_ERRMW_H_

#include "platform/runtime/value.h"

namespace shell {

class System;

void TzErrmw(System& system, const runtime::Value& value);

}  // namespace shell

#endif  // SHELL_TZ_ERRMW_H_
