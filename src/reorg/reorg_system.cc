/*
 * Adds tzdesc and tzddesc to the key functions before the engine is built over them, then
 * registers the programs with a context holding that engine.
 */
#include "reorg/reorg_system.h"

#include "reorg/reorg_programs.h"

namespace reorg {

namespace {

xbase::KeyFunctions& WithDescKeys(xbase::KeyFunctions& functions) {
  RegisterDescKeyFunctions(functions);
  return functions;
}

}  // namespace

ReorgSystem::ReorgSystem(shell::System& sys, xbase::KeyFunctions& functions)
    : engine_(sys.tables(), WithDescKeys(functions), &sys),
      ctx_{sys.rt(), engine_, nullptr, &sys.desktop().keys().assignments()} {
  RegisterReorgPrograms(ctx_);
}

}  // namespace reorg
