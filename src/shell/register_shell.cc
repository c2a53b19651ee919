/*
 * Binds program names in the registry's unnamed module to the shell's C++ procedures. A handler
 * unpacks its argument list, turns a wrong kind into a bad-argument error, and calls its procedure
 * on the captured System, which it holds by reference. Values bound for tz_msgw and tz_errmw pass
 * through unchecked here.
 */
#include "shell/register_shell.h"

#include "platform/runtime/program_args.h"
#include "platform/runtime/program_names.h"

#include "shell/runtime_library.h"
#include "shell/system.h"
#include "shell/tz_bordw.h"
#include "shell/tz_errmw.h"
#include "shell/tz_msgw.h"
#include "shell/tzauxwin.h"

namespace shell {

namespace {

using runtime::Arg;
using runtime::Args;
using runtime::Value;

// Marked as not returning, so code after a failed check may rely on what was checked, as the
// dereference of the parsed colours does.
[[noreturn]] void BadArgument(System& system) { runtime::BadArgument(system.rt().dispatcher()); }

const std::string& TextArg(System& system, Args args, size_t i) {
  return runtime::TextArg(system.rt().dispatcher(), args, i);
}

double NumberArg(System& system, Args args, size_t i) {
  return runtime::NumberArg(system.rt().dispatcher(), args, i);
}

}  // namespace

void RegisterShell(System& system) {
  runtime::Registry& reg = system.rt().registry();
  DefineRuntimeLibrary(reg);
  reg.Register("", runtime::kMessageProgram, [&system](Args a) {
    TzMsgw(system, Arg(a, 0));
    return Value();
  });
  reg.Register("", kReorgMessageProgram, [&system](Args a) {
    TzRmsgw(system, TextArg(system, a, 0));
    return Value();
  });
  reg.Register("", kWaitWindowProgram, [&system](Args a) {
    Tzauxwin(system, TextArg(system, a, 0));
    return Value();
  });
  reg.Register("", kMessageBoxProgram, [&system](Args a) {
    TzErrmw(system, Arg(a, 0));
    return Value();
  });
  reg.Register("", kFrameProgram, [&system](Args a) {
    const FrameArea area{NumberArg(system, a, 0), NumberArg(system, a, 1), NumberArg(system, a, 2),
                         NumberArg(system, a, 3)};
    std::optional<ui::ColourPair> colours = ParseColourPair(TextArg(system, a, 4));
    if (!colours || !Arg(a, 5).is_logical()) BadArgument(system);
    // The pen loses its fraction towards zero, so 2.9 draws as 2.
    TzBordw(system, area, *colours, Arg(a, 5).logical(), TextArg(system, a, 6),
            static_cast<int>(NumberArg(system, a, 7)));
    return Value();
  });
}

}  // namespace shell
