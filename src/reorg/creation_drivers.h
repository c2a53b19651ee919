// The creation road's drivers, each a program by name.
//
//   createdb          returns at once
//   create            "1. Bloqueando el uso de tablas a reorganizar." through
//                     tz_msgw, tzlock, then every create program tzt####
//                     in ascending table number
//
// Every create program is called by name: one that is not registered is an
// error of the general case (runtime::err::kProcedureNotFound), like a
// failure inside a program. Nothing is checked before a program runs: a
// failure ends the driver (runtime::ProgramFailed), and nothing after it
// runs. The index rebuild's drivers are in index_drivers.h.
#ifndef REORG_CREATION_DRIVERS_H_
#define REORG_CREATION_DRIVERS_H_

#include <string_view>

#include "platform/runtime/runtime.h"

namespace reorg {


void Createdb();
void Create(runtime::Runtime& rt);

// Registers createdb and create as program files. `rt` must outlive the
// registry's use of them.
void RegisterCreationDrivers(runtime::Runtime& rt);

}  // namespace reorg

#endif  // REORG_CREATION_DRIVERS_H_
