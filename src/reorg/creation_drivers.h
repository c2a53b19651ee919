// The creation road's drivers and the index rebuild, each a program by name.
//
//   createdb          returns at once
//   create            "1. Bloqueando el uso de tablas a reorganizar." through
//                     tz_msgw, tzlock, then every create program tzt####
//                     in ascending table number
//   indices           tzauxwin("SET"), chkindx(false), tzauxwin("RESET")
//   chkindx(tzidxchk) confirmations off (for the rest of the run), all
//                     tables closed, every index program tzi#### in
//                     ascending table number with the caller's flag, all
//                     tables closed
//
// Every program on the lists is called by name: one that is not registered
// is an error of the general case (runtime::err::kProcedureNotFound), like
// a failure inside a program. Nothing is checked before a program runs: a
// failure ends the driver (runtime::ProgramFailed), and nothing after it
// runs.
#ifndef REORG_CREATION_DRIVERS_H_
#define REORG_CREATION_DRIVERS_H_

#include <string_view>

#include "platform/runtime/runtime.h"
#include "reorg/context.h"

namespace reorg {

void Createdb();
void Create(runtime::Runtime& rt);
void Indices(runtime::Runtime& rt);
// `tzidxchk`: true only builds missing index files; absent counts as false.
void Chkindx(const Context& ctx, const runtime::Value& tzidxchk);

// Registers createdb, create, indices and chkindx as program files. `ctx`
// must outlive the registry's use of them.
void RegisterCreationDrivers(const Context& ctx);

}  // namespace reorg

#endif  // REORG_CREATION_DRIVERS_H_
