#include "shell/tzauxwin.h"

#include "platform/runtime/text.h"
#include "shell/system.h"
#include "shell/tz_bordw.h"
#include "shell/window_names.h"

namespace shell {

void Tzauxwin(System& system, std::string_view action) {
  ui::CharWindows& windows = system.desktop().windows();
  if (!runtime::EqualsNoCase(action, "SET")) {
    windows.Release(kMessageWindow);
    windows.Release(kWaitWindow);
    return;
  }
  const ui::Screen& screen = system.desktop().screen();
  const ui::FontSpec font{"MS Sans Serif", 8, /*bold=*/true};
  const ui::ColourPair grey{ui::colour::kBlack, ui::colour::kLightGrey};

  ui::CharWindowSpec wait;
  wait.row = screen.rows() / 2.0 - 6;
  wait.col = screen.cols() / 2.0 - 25;
  wait.rows = kWaitWindowRows;
  wait.cols = kWaitWindowCols;
  wait.font = font;
  wait.colours = grey;
  windows.Define(kWaitWindow, wait);
  windows.Activate(kWaitWindow, /*show=*/true);
  TzBordw(system, FrameArea{1, 1, wait.rows - 2, wait.cols - 2}, grey, /*fill=*/false, "3D", 1);

  ui::CharWindowSpec line;
  line.row = wait.rows / 2 - 0.5;
  line.col = 3;
  line.rows = 1;
  line.cols = kWaitLineCols;
  line.in = std::string(kWaitWindow);
  line.font = font;
  line.colours = ui::ColourPair{ui::colour::kBlack, ui::colour::kWhite};
  windows.Define(kMessageWindow, line);
}

}  // namespace shell
