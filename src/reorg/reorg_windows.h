// tzreorgw and tz_upgrw: opening the reorganization window and waiting for
// its end, and the program-wide values they keep.
//
//   tzreorgw(language, type)  first call of the run: tz_reorg_status = 0
//                             and otzreorgwindow = false. A new window when
//                             otzreorgwindow is false or null, else the one
//                             there; shown; then
//                               "REO", "CRE", other: its own event loop
//                               until the window ends;
//                               "NOGUI_REO", "NOGUI_CRE": Execute at once,
//                               then the window is released.
//                             Returns true when the road ended with its
//                             success text. Under the unattended types a
//                             road that did not ends tzreorgw in failure
//                             (runtime::ProgramFailed with the fail text;
//                             whatever failed was reported already), so the
//                             main program exits 1. A run that ended at
//                             once inside the road (runtime::RunEnded) is
//                             thrown again here, after the window is gone.
//   tz_upgrw()                tzreorgw(tz_msgl, "REO"), then pending events
//                             while a form named tzReorgWindow exists.
//
// otzreorgwindow is the window object, which no program-wide value can hold:
// ReorgWindows keeps it, and otzreorgwindow() answers for it (nullptr while
// false or null). The program-wide value of that name is made false on the
// first call, as the programs expect to find it.
#ifndef REORG_REORG_WINDOWS_H_
#define REORG_REORG_WINDOWS_H_

#include <memory>
#include <string>
#include <string_view>

#include "platform/runtime/runtime.h"
#include "platform/ui/desktop.h"
#include "platform/xbase/environment.h"
#include "reorg/tz_reorg_window.h"
#include "shell/system.h"

namespace reorg {

// tz_upgrw is runtime::kUpgradeProgram.
constexpr std::string_view kReorgWindowProgram = "tzreorgw";

class ReorgWindows {
 public:
  // None is owned; all outlive this object. With `system`, the window and
  // its roads work in the main program's table environment, whichever is
  // in force where tzreorgw is called (the main window runs options in its
  // own).
  ReorgWindows(runtime::Runtime& rt, ui::Desktop& desktop, xbase::Environment& tables,
               shell::System* system = nullptr)
      : rt_(rt), desktop_(desktop), tables_(tables), system_(system) {}
  ReorgWindows(const ReorgWindows&) = delete;
  ReorgWindows& operator=(const ReorgWindows&) = delete;

  bool Tzreorgw(const std::string& language, const std::string& type);
  void TzUpgrw();

  // The window while it exists, else nullptr.
  TzReorgWindow* otzreorgwindow() const;

  // Registers tzreorgw and tz_upgrw as program files.
  void Register();

 private:
  runtime::Runtime& rt_;
  ui::Desktop& desktop_;
  xbase::Environment& tables_;
  shell::System* system_;
  bool made_values_ = false;
  std::unique_ptr<TzReorgWindow> window_;
  bool loop_running_ = false;
};

}  // namespace reorg

#endif  // REORG_REORG_WINDOWS_H_
