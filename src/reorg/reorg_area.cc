/*
 * Wires the reorganization into a run: key functions first, then the index openers that use them,
 * then the programs registered by name.
 */
#include "reorg/reorg_area.h"

#include "platform/xbase/cdx_index_commands.h"
#include "reorg/builders/desc_keys.h"
#include "reorg/creation_drivers.h"
#include "reorg/index_drivers.h"
#include "reorg/model_files.h"
#include "reorg/reorg_programs.h"

namespace reorg {

// Members initialize in declaration order, so keys_ already exists when ctx_ takes it.
ReorgArea::ReorgArea(shell::System& system)
    : ctx_(system.rt(), system.tables(), keys_, &system),
      windows_(system.rt(), system.desktop(), system.tables(), &system) {
  ctx_.key_assignments = &system.desktop().keys().assignments();
  RegisterDescKeyFunctions(keys_);
  system.tables().set_index_opener(xbase::CdxIndexOpener(keys_));
  // Table environments added later need the same opener. The callback captures this, so the area
  // must stay at its address.
  system.OnNewTableEnvironment([this](xbase::Environment& added) {
    added.set_index_opener(xbase::CdxIndexOpener(keys_));
  });
  RegisterReorgPrograms(ctx_);
  RegisterCreationDrivers(system.rt());
  RegisterIndexDrivers(ctx_);
  RegisterModelFiles(system.rt(), system.tables());
  windows_.Register();
}

}  // namespace reorg
