// The index rebuild's drivers, each a program by name.
//
//   indices           tzauxwin("SET"), chkindx(false), tzauxwin("RESET")
//   chkindx(tzidxchk) confirmations off (for the rest of the run), all
//                     tables closed, the aside files of runs that are
//                     over removed, every index program tzi#### in
//                     ascending table number with the caller's flag, all
//                     tables closed
//
// Every index program is called by name: one that is not registered is an
// error of the general case (runtime::err::kProcedureNotFound), like a
// failure inside a program. A failure ends the driver
// (runtime::ProgramFailed), and nothing after it runs.
#ifndef REORG_INDEX_DRIVERS_H_
#define REORG_INDEX_DRIVERS_H_

#include <string_view>

#include "platform/runtime/value.h"
#include "reorg/context.h"

namespace reorg {


void Indices(runtime::Runtime& rt);
// `tzidxchk`: true only builds missing index files; absent counts as false.
void Chkindx(const Context& ctx, const runtime::Value& tzidxchk);

// Registers indices and chkindx as program files. `ctx` must outlive the
// registry's use of them.
void RegisterIndexDrivers(const Context& ctx);

}  // namespace reorg

#endif  // REORG_INDEX_DRIVERS_H_
