// Names of the windows the shell's message routines look for. Window and
// form names compare without regard to letter case.
#ifndef SHELL_WINDOW_NAMES_H_
#define SHELL_WINDOW_NAMES_H_

#include <string_view>

namespace shell {

// The one-line message window (on the screen, or inside the wait window).
constexpr std::string_view kMessageWindow = "_wmsg";
// The wait window.
constexpr std::string_view kWaitWindow = "_wwait";
// The reorganization window's form and its list of progress lines.
constexpr std::string_view kReorgWindowForm = "tzReorgWindow";
constexpr std::string_view kReorgWindowList = "output";

}  // namespace shell

#endif  // SHELL_WINDOW_NAMES_H_
