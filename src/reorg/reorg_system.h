// The reorganization programs wired into one run: the table engine over the
// main program's environment, the key functions, the run's key bindings and
// input-field border, and every program of this area registered by name.
//
//   shell::System sys(rt, main_env, desktop);
//   xbase::KeyFunctions functions;        // lives as long as the run
//   reorg::ReorgSystem reorg(sys, functions);
//   rt.registry().Run("reorgtbl");
#ifndef REORG_REORG_SYSTEM_H_
#define REORG_REORG_SYSTEM_H_

#include "platform/xbase/key_functions.h"
#include "reorg/context.h"
#include "reorg/xbase_table_engine.h"
#include "shell/system.h"

namespace reorg {

class ReorgSystem {
 public:
  // Registers tzdesc and tzddesc in `functions` and makes the main
  // environment open every table's structural index with them. `sys` and
  // `functions` must outlive this object and every table opened meanwhile.
  ReorgSystem(shell::System& sys, xbase::KeyFunctions& functions);
  ReorgSystem(const ReorgSystem&) = delete;
  ReorgSystem& operator=(const ReorgSystem&) = delete;

  TableEngine& tables() { return engine_; }
  Context& context() { return ctx_; }

 private:
  XbaseTableEngine engine_;
  Context ctx_;
};

}  // namespace reorg

#endif  // REORG_REORG_SYSTEM_H_
