/*
 * Makes or releases the framed wait window and the message line inside it, which TzMsgw and
 * TzRmsgw then find by name.
 */
#include "shell/tzauxwin.h"

#include "platform/runtime/text.h"
#include "shell/system.h"
#include "shell/tz_bordw.h"
#include "shell/window_names.h"

namespace shell {

void Tzauxwin(System& system, std::string_view action) {
  ui::CharWindows& windows = system.desktop().windows();
  if (!runtime::EqualsNoCase(action, "SET")) {
    // The line goes first because it is defined inside the wait window.
    windows.Release(kMessageWindow);
    windows.Release(kWaitWindow);
    return;
  }
  const ui::Screen& screen = system.desktop().screen();
  DefineFramedWindow(system, kWaitWindow, screen.rows() / 2.0 - 6, screen.cols() / 2.0 - 25,
                     kWaitWindowRows, kWaitWindowCols);

  ui::CharWindowSpec line;
  // 5 / 2 - 0.5 = 2, the middle one of rows 0 to 4.
  line.row = kWaitWindowRows / 2 - 0.5;
  line.col = 3;
  line.rows = 1;
  line.cols = kWaitLineCols;
  line.in = std::string(kWaitWindow);
  line.font = kGreyWindowFont;
  line.colours = ui::ColourPair{ui::colour::kBlack, ui::colour::kWhite};
  windows.Define(kMessageWindow, line);
}

}  // namespace shell
