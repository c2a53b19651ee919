/*
 * Builds the reorganization system first, because the creation drivers and the windows use its
 * table engine, then registers them by name.
 */
#include "reorg/reorg_area.h"

#include "reorg/creation_drivers.h"
#include "reorg/model_files.h"

namespace reorg {

ReorgArea::ReorgArea(shell::System& system)
    : reorg_(system, keys_), windows_(system.rt(), system.desktop(), reorg_.tables(), &system) {
  RegisterCreationDrivers(system.rt(), reorg_.tables());
  RegisterModelFiles(system.rt(), system.tables());
  windows_.Register();
}

}  // namespace reorg
