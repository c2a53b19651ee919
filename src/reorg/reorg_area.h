// The reorganization area of one run: the reorganization's programs over
// the run's table environments (every table opened with its structural
// index, whose keys may call tzdesc and tzddesc), the creation and
// index-rebuild drivers, tz_cmdl, and the reorganization window's programs
// tzreorgw and tz_upgrw, all registered by name. One per run, made by the
// main program after the shell.
//
//   shell::System sys(rt, main_env, desktop);
//   reorg::ReorgArea reorg(sys);
//   rt.registry().Run(reorg::kReorgTablesStep);
#ifndef REORG_REORG_AREA_H_
#define REORG_REORG_AREA_H_

#include "platform/xbase/key_functions.h"
#include "reorg/context.h"
#include "reorg/reorg_windows.h"
#include "shell/system.h"

namespace reorg {

class ReorgArea {
 public:
  // REQUIRES: `system` outlives the area and every table opened meanwhile.
  explicit ReorgArea(shell::System& system);
  ReorgArea(const ReorgArea&) = delete;
  ReorgArea& operator=(const ReorgArea&) = delete;

  Context& context() { return ctx_; }
  ReorgWindows& windows() { return windows_; }

 private:
  xbase::KeyFunctions keys_;
  Context ctx_;
  ReorgWindows windows_;
};

}  // namespace reorg

#endif  // REORG_REORG_AREA_H_
