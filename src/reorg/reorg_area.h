// The reorganization area of one run: its table engine over the main
// program's table environment, and every program of the area registered by
// name: the create, index and conversion programs and the steps of this
// version, the creation and index-rebuild drivers, tz_cmdl, tzreorgw and
// tz_upgrw. One per run, made by the main program after the shell.
#ifndef REORG_REORG_AREA_H_
#define REORG_REORG_AREA_H_

#include "platform/xbase/key_functions.h"
#include "reorg/context.h"
#include "reorg/tzreorgw.h"
#include "reorg/xbase_table_engine.h"
#include "shell/system.h"

namespace reorg {

class ReorgArea {
 public:
  // REQUIRES: `system` outlives the area.
  explicit ReorgArea(shell::System& system);
  ReorgArea(const ReorgArea&) = delete;
  ReorgArea& operator=(const ReorgArea&) = delete;

  TableEngine& tables() { return engine_; }
  ReorgWindows& windows() { return windows_; }

 private:
  xbase::KeyFunctions keys_;
  XbaseTableEngine engine_;
  Context ctx_;
  ReorgWindows windows_;
};

}  // namespace reorg

#endif  // REORG_REORG_AREA_H_
