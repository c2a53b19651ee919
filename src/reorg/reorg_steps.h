// The four steps of this version's reorganization, each a program by name,
// and the stand-in for the application's lock procedure.
//
//   reorgtbl   "1. Bloqueando el uso de tablas a reorganizar.", tzlock, then
//              tza0474, tza0165, tzt0476 .. tzt0479
//   tz_rpgm2   c474 then c165, each with its procedure file as the only one
//              loaded; none loaded afterwards. A conversion that did not
//              copy every record fails the step (kConversionIncomplete), so
//              the road stops before any old file is touched.
//   reorgrnm   all tables closed (and so flushed to the disk); once both
//              temporary files are found, the renames recorded in the
//              replace journal, then each temporary file renamed over its
//              old table file in one atomic step (TZA0474.dbf -> CONTRAT.dbf,
//              TZA0165.dbf -> DBBANC.dbf). With a journal there already, its
//              renames still to be made are made.
//   reindex    rebuild mode, confirmations off, all tables closed before
//              and after tzi0474, tzi0165, tzi0476 .. tzi0479
//   tzlock     returns; tz_reorg_status is left as it is
//
// Failures propagate as runtime::ProgramFailed to the road's Registry::Run.
#ifndef REORG_REORG_STEPS_H_
#define REORG_REORG_STEPS_H_

#include <string_view>

#include "reorg/context.h"

namespace reorg {

// The lock step's line, Spanish in every language.
constexpr std::string_view kLockMessage = "1. Bloqueando el uso de tablas a reorganizar.";


void Reorgtbl(const Context& ctx);
void TzRpgm2(const Context& ctx);
void Reorgrnm(const Context& ctx);
void Reindex(const Context& ctx);

void RegisterReorgSteps(const Context& ctx);

}  // namespace reorg

#endif  // REORG_REORG_STEPS_H_
