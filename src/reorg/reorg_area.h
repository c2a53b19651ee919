// The reorganization area of one run: the reorganization's programs over
// the main program's table environment (ReorgSystem), the creation and
// index-rebuild drivers, tz_cmdl, and the reorganization window's
// programs tzreorgw and tz_upgrw, all registered by name. One per run,
// made by the main program after the shell.
#ifndef REORG_REORG_AREA_H_
#define REORG_REORG_AREA_H_

#include "platform/xbase/key_functions.h"
#include "reorg/reorg_system.h"
#include "reorg/tzreorgw.h"
#include "shell/system.h"

namespace reorg {

class ReorgArea {
 public:
  // REQUIRES: `system` outlives the area.
  explicit ReorgArea(shell::System& system);
  ReorgArea(const ReorgArea&) = delete;
  ReorgArea& operator=(const ReorgArea&) = delete;

  TableEngine& tables() { return reorg_.tables(); }
  ReorgWindows& windows() { return windows_; }

 private:
  xbase::KeyFunctions keys_;
  ReorgSystem reorg_;
  ReorgWindows windows_;
};

}  // namespace reorg

#endif  // REORG_REORG_AREA_H_
