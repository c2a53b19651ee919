// The main program `menu`: prepares the run, takes one of its two roads and
// ends the run.
//
//   Prepare   steps 1-14: tz_gui, shutdown handler, procedure files and
//             tz_ldlibs, table settings, program-wide values in order,
//             decimal point, screen font and title, saved values, tzsx and
//             tzsy, the error handler tz_errw, the help file, tzreadevents
//   TakeRoad  -NOGUI...: tzreorgw(tz_msgl, "NOGUI_REO" | "NOGUI_CRE");
//             otherwise tz_ldmnu(tz_mnu_fil), then tz_vmenu(tz_mnu_fil,
//             tz_mnu_fil). A road whose programs are not registered is
//             reported as not available and counts as failed.
//   NotifyEndOfRun  with CPYMDL.DAT in the working directory, the utility
//             library's window message "TZReorgOk"; after the road, whatever
//             its outcome, unless the run was ended at once.
//
//   then, in interpreter mode (after the development help), the command
//   window shell::kCommandProgram when it is registered: "DO MENU" runs the
//   main program again from the start, on the menu road.
//
// Run() does all three and gives the exit code of the process: 0, 1 when
// the platform reported a failure that ended the road (or the start-up),
// 2 when the run was ended at once (runtime::RunEnded: no notification).
// Every way out closes all tables first.
#ifndef STARTUP_START_UP_H_
#define STARTUP_START_UP_H_

#include <optional>
#include <string>

#include "platform/runtime/runtime.h"
#include "startup/startup_host.h"
#include "startup/utility_library.h"

namespace startup {

// Declares the procedure files the start-up makes available: the run-time
// library's and the electronic-invoice library's.
void DefineStartupModules(runtime::Registry& registry);

class StartUp {
 public:
  // None is owned; all outlive the object.
  StartUp(runtime::Runtime& rt, StartupHost& host, UtilityLibrary& utility)
      : rt_(rt), host_(host), utility_(utility) {}

  // Failures go to the dispatcher (before tz_errw is installed, the
  // platform's own reporting: runtime::ProgramFailed).
  void Prepare(const std::optional<std::string>& argument);
  runtime::CallResult TakeRoad();
  void NotifyEndOfRun();

  int Run(const std::optional<std::string>& argument);

 private:
  // True when the command window asks for the main program again.
  bool RunAgain();
  void SetProgramValues();
  void SetDecimalPoint();
  void SetScreenFont();
  void MeasureScreenFont();
  // Runs `name` as (part of) a road, or reports that it is not available.
  runtime::CallResult RunRoadProgram(std::string_view name, runtime::Args args);

  runtime::Runtime& rt_;
  StartupHost& host_;
  UtilityLibrary& utility_;
};

}  // namespace startup

#endif  // STARTUP_START_UP_H_
