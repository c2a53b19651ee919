// The message procedure and its one-line writer.
//
// TzMsgw(value): the value as message text (message_text.h) without its
// trailing blanks goes
//   - to TzRmsgw while the window on top is `_wwait` or `_wmsg`, or while a
//     form named tzReorgWindow exists;
//   - else to the status bar's message panel: the bar is made and shown on
//     first use, shown again when hidden and the text is not empty (an
//     empty text clears the panel and never shows a hidden bar). The
//     run-time library's form procedures are made available first.
//
// TzRmsgw(text): a new last row of tzReorgWindow's list `output` while that
// form exists; else one blank and the text as a new line of `_wmsg`, which
// is made when absent (one row, centred, as wide as the text plus four
// columns), widened when narrower than the text plus four unless `_wwait`
// exists (then a longer line is cut), and activated.
//
// A value with no message text (a logical) is an error of the general case.
#ifndef SHELL_TZ_MSGW_H_
#define SHELL_TZ_MSGW_H_

#include <string>
#include <string_view>

#include "platform/runtime/value.h"

namespace shell {

class System;

void TzMsgw(System& system, const runtime::Value& value);
void TzRmsgw(System& system, const std::string& text);

}  // namespace shell

#endif  // SHELL_TZ_MSGW_H_
