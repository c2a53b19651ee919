// tzauxwin: the wait window. "SET" makes `_wwait` (5 rows by 50 columns,
// centred a little above the middle of the screen, MS Sans Serif 8 bold,
// black on light grey, an etched frame) with the one-line `_wmsg` inside it
// (1 row by 43 columns at row 2, column 3, black on white), and leaves
// `_wwait` on top; the first message then lands in `_wmsg`, which stays on
// top. Any other action releases `_wmsg`, then `_wwait`.
#ifndef SHELL_TZAUXWIN_H_
#define SHELL_TZAUXWIN_H_

#include <string_view>

namespace shell {

class System;

constexpr double kWaitWindowRows = 5;
constexpr double kWaitWindowCols = 50;
constexpr double kWaitLineCols = 43;

void Tzauxwin(System& system, std::string_view action);

}  // namespace shell

#endif  // SHELL_TZAUXWIN_H_
