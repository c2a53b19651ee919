// The create program form: one table definition made into an empty free
// table. Every tzt#### and tza#### program is this form over its own
// definition.
//
//   1. "Creando la tabla NAME (Local)." through tz_msgw
//   2. tz_struct from the definition
//   3. the table created from it, without index (the engine opens it)
//   4. closed
//
// A table file of that name that already exists is replaced only when it
// holds no record or is a temporary TZA table; otherwise nothing is
// overwritten and the program fails (error 7, the handler's general case).
#ifndef REORG_BUILDERS_CREATE_PROGRAM_H_
#define REORG_BUILDERS_CREATE_PROGRAM_H_

#include <vector>

#include "catalog/definitions.h"
#include "reorg/builders/program_context.h"

namespace reorg {

void RunCreateProgram(const ProgramContext& ctx, const catalog::TableDefinition& table);

// Registers each definition's program as a program file by its name.
// `tables` must outlive the registry's use of the programs.
void RegisterCreatePrograms(const ProgramContext& ctx, const std::vector<catalog::TableDefinition>& tables);

}  // namespace reorg

#endif  // REORG_BUILDERS_CREATE_PROGRAM_H_
