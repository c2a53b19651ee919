// The procedure files of the application generator's run-time library, as
// modules of the runtime's registry. Their procedures are served by this
// system's own layers; the modules exist so that making them available, and
// losing them when a conversion program replaces the list, behave as the
// programs expect.
#ifndef SHELL_RUNTIME_LIBRARY_H_
#define SHELL_RUNTIME_LIBRARY_H_

#include <string_view>

#include "platform/runtime/registry.h"

namespace shell {

constexpr std::string_view kVisualClassLibrary = "_rtclasses";
constexpr std::string_view kFormsProcedures = "_rtforms";
constexpr std::string_view kOfficeProcedures = "_rtoffice";
constexpr std::string_view kDialogProcedures = "_rtdialogs";
constexpr std::string_view kShellProcedures = "_rtshell";

// The shell-function declaration of kShellProcedures.
constexpr std::string_view kDeclareShellFunctions = "_rtdeclareshell";

// Declares the modules above and registers kDeclareShellFunctions.
void DefineRuntimeLibrary(runtime::Registry& registry);

}  // namespace shell

#endif  // SHELL_RUNTIME_LIBRARY_H_
