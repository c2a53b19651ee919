// Registers every program of this area by name: tzdesc and tzddesc, the
// catalogue's create programs tzt#### and index programs tzi####, the
// create and index programs of this version's set, c474 and c165 (each in
// its own procedure file), tz_dsset and tzlock stand-ins (unless the run
// has its own), and the steps reorgtbl, tz_rpgm2, reorgrnm and reindex.
// `ctx` must outlive the registry's use of the programs.
#ifndef REORG_REORG_PROGRAMS_H_
#define REORG_REORG_PROGRAMS_H_

#include "reorg/context.h"

namespace reorg {

void RegisterReorgPrograms(const Context& ctx);

}  // namespace reorg

#endif  // REORG_REORG_PROGRAMS_H_
