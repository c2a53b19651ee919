// Names of programs that one layer registers and a layer that cannot
// include it calls or recognises by name. The others are named by the
// layer that registers them.
#ifndef PLATFORM_RUNTIME_PROGRAM_NAMES_H_
#define PLATFORM_RUNTIME_PROGRAM_NAMES_H_

#include <string_view>

namespace runtime {

// tz_msgw(value): the progress message; the shell registers it, and the
// reorganization and the invoice library call it.
constexpr std::string_view kMessageProgram = "tz_msgw";
// tz_upgrw: the reorganization window; reorg registers it, and the shell's
// main window releases every table before it runs.
constexpr std::string_view kUpgradeProgram = "tz_upgrw";

}  // namespace runtime

#endif  // PLATFORM_RUNTIME_PROGRAM_NAMES_H_
