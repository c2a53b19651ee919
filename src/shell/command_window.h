// tzcommand: the command window of interpreter mode. The generator's
// development environment, where the developer types commands after the
// development help, has no counterpart on Linux; in its place this small
// window takes what the help window says to type and nothing else:
//
//   DO MENU   ends the window; the main program runs again
//   QUIT      ends the window; the run ends
//   HELP      a line naming the help file and saying that no help viewer
//             is available here (or that no help file is set)
//   other     the one line kCommandUnknown (an empty line: nothing)
//
// Letter case and the blanks around and between words do not matter. It
// runs only in interpreter mode (UseInterpreter gives other than 0) and
// answers "" at once otherwise; Escape, or a read that cannot take place,
// counts as QUIT. It runs no other program.
#ifndef SHELL_COMMAND_WINDOW_H_
#define SHELL_COMMAND_WINDOW_H_

#include <functional>
#include <string>
#include <string_view>

namespace shell {

class System;

// The program name tzcommand is registered under.
constexpr std::string_view kCommandProgram = "tzcommand";
constexpr std::string_view kCommandWindow = "_wcommand";
constexpr std::string_view kCommandTitle = "Command";
constexpr std::string_view kCommandDoMenu = "DO MENU";
constexpr std::string_view kCommandQuit = "QUIT";
constexpr std::string_view kCommandHelp = "HELP";
constexpr std::string_view kCommandUnknown = "Only DO MENU, QUIT and HELP can be typed here.";

// "DO MENU", "QUIT", or "" outside interpreter mode.
std::string TzCommand(System& system, const std::function<int()>& use_interpreter);
// The command as compared: upper case, single blanks, none at the ends.
std::string NormalCommand(std::string_view typed);

}  // namespace shell

#endif  // SHELL_COMMAND_WINDOW_H_
