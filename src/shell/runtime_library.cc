#include "shell/runtime_library.h"

namespace shell {

void DefineRuntimeLibrary(runtime::Registry& registry) {
  for (std::string_view m : {kVisualClassLibrary, kFormsProcedures, kOfficeProcedures,
                             kDialogProcedures, kShellProcedures}) {
    registry.DefineModule(m);
  }
  // ShellExecute, CreateProcess, WaitForSingleObject, CloseHandle,
  // GetSystemDirectory and GetDesktopWindow: only the run-time library's own
  // shell procedures would call them, and on Linux there is no library to
  // bind them from, so the declaration has nothing to do.
  registry.Register(kShellProcedures, kDeclareShellFunctions,
                    [](runtime::Args) { return runtime::Value(); });
}

}  // namespace shell
