#include "reorg/reorg_area.h"

#include "reorg/creation_drivers.h"
#include "reorg/model_files.h"
#include "reorg/reorg_programs.h"

namespace reorg {

namespace {

xbase::KeyFunctions& WithDescKeys(xbase::KeyFunctions& keys) {
  RegisterDescKeyFunctions(keys);
  return keys;
}

}  // namespace

ReorgArea::ReorgArea(shell::System& system)
    : engine_(system.tables(), WithDescKeys(keys_)),
      ctx_{system.rt(), engine_, nullptr, &system.desktop().keys().assignments()},
      windows_(system.rt(), system.desktop(), engine_) {
  RegisterReorgPrograms(ctx_);
  RegisterCreationDrivers(system.rt(), engine_);
  RegisterModelFiles(system.rt(), system.tables());
  windows_.Register();
}

}  // namespace reorg
