// Registers the shell's procedures as program files (module ""), so that
// every layer can call them by name:
//
//   tz_msgw(value)    tz_rmsgw(text)    tzauxwin(action)    tz_errmw(value)
//   tz_bordw(top, left, height, length, colour, fill, type, pen)
//            colour as six numbers "r,g,b,r,g,b"; fill logical; pen number
//
// and declares the run-time library's modules (runtime_library.h). An
// argument of the wrong kind is an error of the general case.
#ifndef SHELL_REGISTER_SHELL_H_
#define SHELL_REGISTER_SHELL_H_

#include <string_view>

namespace shell {

// tz_msgw is runtime::kMessageProgram.
constexpr std::string_view kReorgMessageProgram = "tz_rmsgw";
constexpr std::string_view kWaitWindowProgram = "tzauxwin";
constexpr std::string_view kMessageBoxProgram = "tz_errmw";
constexpr std::string_view kFrameProgram = "tz_bordw";

class System;

// REQUIRES: `system` outlives every call.
void RegisterShell(System& system);

}  // namespace shell

#endif  // SHELL_REGISTER_SHELL_H_
